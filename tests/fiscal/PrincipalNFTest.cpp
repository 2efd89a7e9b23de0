// The main window with the fiscal screens registered as the program does: its
// NF-e and NFC-e entries open the NF-e list on their model, and its monthly run
// sends last month's package to the accountant through the list, unattended.
#include "BancoTelas.h"
#include "EmissorTeste.h"
#include "Telas.h"
#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "app/QVConfig.h"
#include "app/QVMail.h"
#include "app/RegistroFormularios.h"
#include "app/Splash.h"
#include "app/UnitPrincipal.h"
#include "database/QVDB.h"
#include "app/libConfig.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "fiscal/UnitNF.h"
#include "peers/ApiFalsa.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/ModeloBanco.h"
#include "testutil/RoteiroDialogos.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace {

using ::Literais::S;

// Fixture that runs the real main window inside a throwaway directory, against its own copy of a
// model database. Much of what it sets is static to the program's classes, such as form
// registrations, hooks, the CA bundle and the API defaults. SetUp therefore puts these in a known
// state before building the window, and TearDown puts them back.
class PrincipalNF : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body but TearDown still runs, so the window may be null
    // there. The directory, the database copy and the form registrations must all be in place
    // before the window is constructed.
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(emissor.isValid());
        // Saved before the move into the temporary directory, so that TearDown can return to it.
        anterior = QDir::currentPath();
        QDir::setCurrent(pasta.path());
        QVCrypt::setPastaChave(pasta.path());
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(BancoTelasTest::SenhaGerente));
        TFormPrincipal::setServicosFiscais({});
        TQVBase::setConfigSistema(TConfigSistema());
        ASSERT_TRUE(ModeloBanco::copia(BancoTelasTest::ModeloInicio(), pasta.filePath(S("db.fdb"))));
        roteiro = std::make_unique<RoteiroDialogos>();
        TRegistroFormularios::limpa();
        RegistraFormulariosFiscal();
        // Stands in for the login dialog: it selects user 1 and reports success at once, so
        // ActionLoginExecute needs no typing. It has to come after limpa(), which would otherwise
        // drop it.
        TRegistroFormularios::registraComRetorno(S("TFormLogin"), [](QWidget *, const QVariantMap &) {
            if (Config)
                Config->setID_Usuario(1);
            return QVariantMap{{S("Logado"), true}};
        });
        // Replaces the list's wait with one that returns immediately, so the tests spend no time
        // on it.
        TFormNF::setAguardar([](int) {});
        // Notices are accepted only while the window is being built; switching this off again
        // keeps a later, unexpected one from being dismissed silently.
        roteiro->aceitaAvisos();
        janela = std::make_unique<TFormPrincipal>();
        roteiro->aceitaAvisos(false);
        ASSERT_TRUE(Config);
        // Both models are enabled before login and Acesso(), since the first test requires both
        // actions to be enabled.
        Config->setAtivaNFE55(true);
        Config->setAtivaNFC65(true);
        janela->ActionLoginExecute();
        janela->Acesso();
    }
    void TearDown() override
    {
        // The window goes first, while the registrations, hooks and dialogue script it may use
        // still exist.
        janela.reset();
        TQVPadrao::setTratadorErros({});
        TQVConfig::setContagemADM({});
        TRegistroFormularios::limpa();
        TFormPrincipal::setServicosFiscais({});
        TFormSplash::setRelogio(nullptr);
        TFormNF::setAguardar({});
        QVCrypt::setContaEmail({});
        TQVMail::setCaBundlePadrao(QString());
        TQVAPI::setConfigPadrao(TConfigAPI{});
        roteiro.reset();
        // Leaves the temporary directory before its destructor removes it; some systems refuse to
        // delete the current directory.
        QDir::setCurrent(anterior);
    }

    QTemporaryDir pasta, emissor;
    QString anterior;
    std::unique_ptr<RoteiroDialogos> roteiro;
    std::unique_ptr<TFormPrincipal> janela;
};

TEST_F(PrincipalNF, F8EF9AbremAListaNoModeloDaEntrada)
{
    struct {
        const char *acao;
        Qt::Key tecla;
        int modelo;
    } casos[] = {{"ActionNFC", Qt::Key_F8, 65}, {"ActionNFE", Qt::Key_F9, 55}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        QAction *a = janela->Item(S(c.acao));
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        EXPECT_TRUE(a->shortcuts().contains(QKeySequence(c.tecla)));
        // Zero matches neither model, so a list that never opens fails the final comparison.
        int modelo = 0;
        // Set up before the trigger because the list is modal: the callback has to read the model
        // and close the window with Escape while trigger() is still running.
        Telas::quandoAbrir([] { return qobject_cast<TFormNF *>(QApplication::activeModalWidget()); },
                           [&](QWidget *w) {
                               modelo = static_cast<TFormNF *>(w)->Modelo();
                               QTest::keyClick(w, Qt::Key_Escape);
                           });
        roteiro->aceitaAvisos(); // the pending documents' notice that follows
        a->trigger();
        roteiro->aceitaAvisos(false);
        EXPECT_EQ(modelo, c.modelo);
    }
}

// Start-up's monthly run: last month's NF-e package reaches the accountant through
// the SMTP server unattended (no question, no message), an empty NFC-e month is
// recorded without files, and both months are posted to the maker.
TEST_F(PrincipalNF, ExecucaoMensalEntregaOPacoteAoContadorSemPerguntas)
{
    // Both peers start while the program has its database open, as a viewer or an
    // operator's command would: the window's reconnection must not be hindered.
    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, S("envio@trovex.test"), S("senha-da-conta")};
    ApiFalsa api{tls};
    ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
    api.responde("POST", "/api/clientes/registra_relatorio_xml", {200, "{}"});
    // Starts from the current defaults and changes only the CA bundle, so the local server's
    // certificate is accepted and the other settings stay as they were.
    TConfigAPI padrao = TQVAPI::ConfigPadrao();
    padrao.CaBundle = tls.ca;
    TQVAPI::setConfigPadrao(padrao);
    TQVMail::setCaBundlePadrao(tls.ca);
    Config->setUrlAPI(api.urlBase());
    Config->setUsuarioAPI(S("loja"));
    Config->setSenhaAPI(S("senha-api"));
    Config->setEmailEndereco(S("envio@trovex.test"));
    Config->setEmailUsuario(S("envio@trovex.test"));
    Config->setEmailSenha(S("senha-da-conta"));
    Config->setEmailHost(S("127.0.0.1"));
    Config->setEmailPorta(QString::number(smtp.porta()));
    Config->setEmailEmissor(S("loja@loja.test"));
    Config->setEmailContabilidade(S("contador@escritorio.test"));
    Config->setID_Contabilidade(1);
    Config->setPossuiInternet(true);

    // addMonths clamps the day, so 31 March gives the last day of February and never slips back
    // into March.
    const QDate mesPassado = QDate::currentDate().addMonths(-1);
    const QString chave = S("42261211222333000181550010000010011000010010");
    BancoAtual().Comando(S("INSERT INTO NF (MOD, SERIE, NNF, CSTAT, DATA_EMISSAO, FINNFE, TPNF, VPROD, VDESC, VSEG, "
                           "VFRETE, VOUTRO, VST, VNF, ID_CLIENTE, CHAVE, XML) VALUES (55, '1', '1001', 100, :DATA, 1, "
                           "1, 10, 0, 0, 0, 0, 0, 10, 1, :CHAVE, :XML)"),
                         {{"DATA", QDate(mesPassado.year(), mesPassado.month(), 1)},
                          {"CHAVE", chave},
                          {"XML", S("<nfeProc/>")}});

    janela->EnviaXMLContabilidade();
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(S(" | ")).toStdString();

    const auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    const QJsonArray anexos = mensagens.first().value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 1);
    // A run in March 2025 expects Xml_NFEs_202502.zip.
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(),
              S("Xml_NFEs_") + mesPassado.toString(S("yyyyMM")) + S(".zip"));
    // Array comparison respects order: the accountant first, then the issuer's own address.
    EXPECT_EQ(mensagens.first().value("rcpt_tos").toArray(),
              QJsonArray({S("contador@escritorio.test"), S("loja@loja.test")}));

    TFbQuery &q = BancoAtual().Consulta(S("SELECT MODELO, POSSUI FROM RELATORIO_XML ORDER BY MODELO"));
    QStringList registro;
    for (; !q.eof(); q.proximo())
        registro << q.campo(S("MODELO")).asString() + S(q.campo(S("POSSUI")).asBoolean() ? ":sim" : ":nao");
    q.fecha();
    EXPECT_EQ(registro, (QStringList{S("55:sim"), S("65:nao")}));
    const auto posts = api.requisicoes();
    // One post for each model, the empty month included.
    ASSERT_EQ(posts.size(), 2);
    for (const auto &p : posts)
        EXPECT_EQ(p.caminho, QByteArray("/api/clientes/registra_relatorio_xml"));

    // Run again (the next start-up): both months are recorded, nothing goes twice.
    janela->EnviaXMLContabilidade();
    // The server keeps its messages for the whole test, so a count still at 1 means the second run
    // mailed nothing.
    EXPECT_EQ(smtp.mensagens().size(), 1);
}

} // namespace
