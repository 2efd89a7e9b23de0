#include "AmbientePrincipal.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/Splash.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/BancoModelo.h"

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

// Building the schema and the municipalities takes a while: once per build of
// this program (see BancoModelo).
QString modelo()
{
    static const QString arquivo = BancoModelo::arquivo(QStringLiteral("principal"), [](const QString &novo) {
        const QString pasta = QFileInfo(novo).absolutePath();
        QVCrypt::setPastaChave(pasta);
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(PrincipalTest::SenhaGerente));
        TConfig cfg(pasta);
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
        return QFile::exists(novo);
    });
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
