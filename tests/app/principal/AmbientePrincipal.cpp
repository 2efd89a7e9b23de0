/*
 * Gives each main-window test a temporary program folder and scripted replacements for the
 * screens. SetUp makes that folder current and resets the shared settings and the form registry
 * before a test starts the window. The registered openers add each call to one list and answer
 * from fixture fields, so a test steers them by changing those fields. TearDown undoes the
 * registry, the hooks and the current folder, which outlive a single test.
 */
#include "AmbientePrincipal.h"

#include "app/QVBase.h"
#include "app/RegistraFormulariosApp.h"
#include "app/RegistroFormularios.h"
#include "app/Splash.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/ModeloBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>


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
    TFormPrincipal::setServicosFiscais({});
    TQVBase::setConfigSistema(TConfigSistema());
    roteiro = std::make_unique<RoteiroDialogos>();

    // Registrations are static, so the list starts empty here and the openers below belong to this
    // fixture alone.
    TRegistroFormularios::limpa();
    for (const QString &nome : Formularios())
        registraSubstituto(nome);
    registraLogin();
}

void PrincipalTest::registraSubstituto(const QString &nome)
{
    // The opener captures this fixture, so it must be gone from the registry before the fixture
    // dies. The owner check compares with janela, which inicia() fills only once the constructor
    // has returned.
    TRegistroFormularios::registraComRetorno(nome, [this, nome](QWidget *dono, const QVariantMap &parametros) {
        EXPECT_EQ(dono, janela.get()) << nome.toStdString();
        abertos.append({nome, parametros});
        return nome == QLatin1String("TFormOrcamento") ? retornoOrcamento : QVariantMap();
    });
}

void PrincipalTest::registraLogin()
{
    // loginAceito and loginUsuario are read when the login opens, not when it is registered, so a
    // test may change them in between. A refused login leaves the user in Config untouched.
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormLogin"), [this](QWidget *, const QVariantMap &) {
        abertos.append({QStringLiteral("TFormLogin"), QVariantMap()});
        if (loginAceito && Config)
            Config->setID_Usuario(loginUsuario);
        return QVariantMap{{QStringLiteral("Logado"), loginAceito}};
    });
}

void PrincipalTest::usaTelasDoPrograma()
{
    TRegistroFormularios::limpa();
    RegistraFormulariosApp();
    for (const QString &nome : Formularios())
        if (!TRegistroFormularios::registrado(nome))
            registraSubstituto(nome);
    // Comes last so that the scripted login stands even if the program registered its own.
    registraLogin();
}

void PrincipalTest::TearDown()
{
    // The window goes first, while the openers and the dialog script it may use still exist.
    janela.reset();
    TRegistroFormularios::limpa();
    TFormPrincipal::setServicosFiscais({});
    TFormPrincipal::setReinicio(nullptr);
    TFormSplash::setRelogio(nullptr);
    roteiro.reset();
    QDir::setCurrent(pastaAnterior);
}

void PrincipalTest::copiaBanco()
{
    ASSERT_TRUE(ModeloBanco::copia(BancoTelasTest::ModeloInicio(), arquivo(QStringLiteral("db.fdb"))));
}

TFormPrincipal *PrincipalTest::inicia()
{
    roteiro->aceitaAvisos();
    janela = std::make_unique<TFormPrincipal>();
    // Warnings are accepted only during construction; later ones must be scripted by the test.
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
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int PrincipalTest::conta(const QString &sql)
{
    TFbQuery &q = DataModulo->QueryAux();
    q.fecha();
    q.setSQL(sql);
    q.abre();
    // Takes the first column of the first row, before closing the shared query discards it.
    const int r = q.campo(q.colunas().value(0)).asInteger();
    q.fecha();
    DataModulo->Transacao().commit();
    return r;
}
