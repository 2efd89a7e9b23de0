#include "AmbientePrincipal.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/Splash.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

// The state table pauses after each statement for the splash; not here.
class ServicosRapidos : public ContextoServicos
{
public:
};

// Building the schema and the municipalities takes a while and CTest runs each
// test in a process of its own: the database is built once per build of this
// program, beside it, and each test copies it.
QString modelo()
{
    static QString arquivo;
    if (!arquivo.isEmpty())
        return arquivo;
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    const QString chave = QString::number(programa.lastModified().toMSecsSinceEpoch(), 16);
    const QString destino = programa.absoluteDir().filePath(QStringLiteral("principal-%1.fdb").arg(chave));
    QLockFile trava(destino + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.lock())
        return QString();
    if (!QFile::exists(destino)) {
        for (const QFileInfo &velho : programa.absoluteDir().entryInfoList({QStringLiteral("principal-*.fdb")}))
            QFile::remove(velho.absoluteFilePath());
        QTemporaryDir dir;
        QVCrypt::setPastaChave(dir.path());
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(PrincipalTest::SenhaGerente));
        TConfig cfg(dir.path());
        {
            RoteiroDialogos roteiro;
            roteiro.aceitaAvisos();
            ServicosRapidos servicos;
            TDataModulo dm(cfg);
            dm.setServicos(&servicos);
            cfg.setDataModulo(&dm);
            TTabelas::CriaTabelas(dm);
            dm.CriaUFs();
            dm.CriaMunicipios();
            dm.Desconecta();
        }
        if (!QFile::copy(dir.filePath(QStringLiteral("db.fdb")), destino + QStringLiteral(".tmp"))
            || !QFile::rename(destino + QStringLiteral(".tmp"), destino))
            return QString();
    }
    arquivo = destino;
    return arquivo;
}

} // namespace

QStringList PrincipalTest::Formularios()
{
    return {"TFormConfigGeral", "TFormRelatorioAcoes", "TFormConfigImpressao", "TFormConfigBalanca", "TFormConfig",
            "TFormConfigFiscal", "TFormPermissoesAcesso", "TFormExecutar", "TFormSQL", "TFormClientes",
            "TFormFornecedores", "TFormDespesasGrupo", "TFormProdutos_Grupos", "TFormProdutos_ImportarXML_Entrada",
            "TFormProdutos", "TFormUsuarios", "TFormVendedores", "TFormAberturasCaixa", "TFormBalanco", "TFormCaixa",
            "TFormDespesas", "TFormParcelasVencidas", "TFormVendas", "TFormPagamentosPorCliente", "TFormCTE",
            "TFormMDF", "TFormNF", "TFormRejeicaoNF", "TFormRejeicaoCTE", "TFormNSU", "TFormRelatorioEnvioXML",
            "TFormRelatVendas", "TFormReportRelat02", "TFormRelatFiscal", "TFormContasPagar", "TFormEtiquetas",
            "TFormOrcamento", "TFormItensMesas", "TFormSobre", "TFormCTEOS"};
}

void PrincipalTest::SetUp()
{
    FirebirdTeste::isolaTravas();
    ASSERT_TRUE(pasta.isValid());
    pastaAnterior = QDir::currentPath();
    QDir::setCurrent(pasta.path());
    QVCrypt::setPastaChave(pasta.path());
    TQVConfig::setSenhaInicialGerente(QString::fromLatin1(SenhaGerente));
    TFormSplash::setPausaFadeMs(0);
    TFormPrincipal::setServicosFiscais({});
    TQVBase::setConfigSistema(TConfigSistema());
    roteiro = std::make_unique<RoteiroDialogos>();

    TRegistroFormularios::limpa();
    for (const QString &nome : Formularios()) {
        TRegistroFormularios::registraComRetorno(nome, [this, nome](QWidget *dono, const QVariantMap &parametros) {
            EXPECT_EQ(dono, janela.get()) << nome.toStdString();
            abertos.append({nome, parametros});
            return nome == QLatin1String("TFormOrcamento") ? retornoOrcamento : QVariantMap();
        });
    }
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormLogin"), [this](QWidget *, const QVariantMap &) {
        abertos.append({QStringLiteral("TFormLogin"), QVariantMap()});
        if (loginAceito && Config)
            Config->setID_Usuario(loginUsuario);
        return QVariantMap{{QStringLiteral("Logado"), loginAceito}};
    });
}

void PrincipalTest::TearDown()
{
    janela.reset();
    TRegistroFormularios::limpa();
    TFormPrincipal::setServicosFiscais({});
    TFormPrincipal::setReinicio(nullptr);
    roteiro.reset();
    QDir::setCurrent(pastaAnterior);
}

void PrincipalTest::copiaBanco()
{
    const QString origem = modelo();
    ASSERT_FALSE(origem.isEmpty());
    ASSERT_TRUE(QFile::copy(origem, arquivo(QStringLiteral("db.fdb"))));
    QFile::setPermissions(arquivo(QStringLiteral("db.fdb")), QFile::ReadOwner | QFile::WriteOwner);
}

TFormPrincipal *PrincipalTest::inicia()
{
    roteiro->aceitaAvisos();
    janela = std::make_unique<TFormPrincipal>();
    roteiro->aceitaAvisos(false);
    return janela.get();
}

void PrincipalTest::loga(int idUsuario)
{
    loginUsuario = idUsuario;
    loginAceito = true;
    janela->ActionLoginExecute();
}

void PrincipalTest::escreve(const QString &nome, const QByteArray &conteudo)
{
    QFile f(arquivo(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

QByteArray PrincipalTest::le(const QString &nome) const
{
    QFile f(arquivo(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int PrincipalTest::conta(const QString &sql)
{
    TFbQuery &q = DataModulo->QueryAux();
    q.fecha();
    q.setSQL(sql);
    q.abre();
    const int r = q.campo(q.colunas().value(0)).asInteger();
    q.fecha();
    DataModulo->Transacao().commit();
    return r;
}
