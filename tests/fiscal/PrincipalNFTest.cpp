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

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

class PrincipalNF : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(emissor.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(pasta.path());
        QVCrypt::setPastaChave(pasta.path());
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(BancoTelasTest::SenhaGerente));
        TFormPrincipal::setServicosFiscais({});
        TQVBase::setConfigSistema(TConfigSistema());
        ASSERT_TRUE(ModeloBanco::copia(BancoTelasTest::Modelo(true), pasta.filePath(S("db.fdb"))));
        roteiro = std::make_unique<RoteiroDialogos>();
        TRegistroFormularios::limpa();
        RegistraFormulariosFiscal();
        TRegistroFormularios::registraComRetorno(S("TFormLogin"), [](QWidget *, const QVariantMap &) {
            if (Config)
                Config->setID_Usuario(1);
            return QVariantMap{{S("Logado"), true}};
        });
        TFormNF::setAguardar([](int) {});
        roteiro->aceitaAvisos();
        janela = std::make_unique<TFormPrincipal>();
        roteiro->aceitaAvisos(false);
        ASSERT_TRUE(Config);
        Config->setAtivaNFE55(true);
        Config->setAtivaNFC65(true);
        janela->ActionLoginExecute();
        janela->Acesso();
    }
    void TearDown() override
    {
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
        int modelo = 0;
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

} // namespace
