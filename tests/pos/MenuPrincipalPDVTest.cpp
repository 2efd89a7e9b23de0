// The main window's entries for quotes and for the table items history open the
// point of sale's own screens, as the program registers them.
#include "pos/RegistraFormulariosPDV.h"
#include "pos/UnitItensMesas.h"
#include "pos/UnitOrcamento.h"

#include "BancoTelas.h"
#include "Telas.h"
#include "app/QVBase.h"
#include "app/QVConfig.h"
#include "app/RegistroFormularios.h"
#include "app/Splash.h"
#include "app/UnitPrincipal.h"
#include "app/libConfig.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/ModeloBanco.h"
#include "testutil/RoteiroDialogos.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace {

using ::Literais::S;

// An empty program folder, made the current one, with a database of the whole
// schema; the main window started on it with the point of sale's screens
// registered and a login that lets the seed manager in.
class MenuPrincipalPDVTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        ASSERT_TRUE(pasta.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(pasta.path());
        QVCrypt::setPastaChave(pasta.path());
        TQVConfig::setSenhaInicialGerente(QString::fromLatin1(BancoTelasTest::SenhaGerente));
        TFormPrincipal::setServicosFiscais({});
        TQVBase::setConfigSistema(TConfigSistema());
        ASSERT_TRUE(ModeloBanco::copia(BancoTelasTest::ModeloInicio(), pasta.filePath(S("db.fdb"))));
        roteiro = std::make_unique<RoteiroDialogos>();
        TRegistroFormularios::limpa();
        RegistraFormulariosPDV();
        TRegistroFormularios::registraComRetorno(S("TFormLogin"), [](QWidget *, const QVariantMap &) {
            if (Config)
                Config->setID_Usuario(1);
            return QVariantMap{{S("Logado"), true}};
        });
        roteiro->aceitaAvisos();
        janela = std::make_unique<TFormPrincipal>();
        roteiro->aceitaAvisos(false);
        janela->ActionLoginExecute();
        janela->Acesso();
    }
    void TearDown() override
    {
        janela.reset();
        // what the start-up installed for the whole program
        TQVPadrao::setTratadorErros({});
        TQVConfig::setContagemADM({});
        TRegistroFormularios::limpa();
        TFormPrincipal::setServicosFiscais({});
        TFormSplash::setRelogio(nullptr);
        roteiro.reset();
        QDir::setCurrent(anterior);
    }
    // Triggers the entry and returns the class of the screen it showed modally.
    QString abre(const char *item)
    {
        QString aberto;
        Telas::quandoAbrir([] { return QApplication::activeModalWidget(); },
                           [&](QWidget *w) {
                               aberto = QString::fromLatin1(w->metaObject()->className());
                               w->close();
                           });
        QAction *acao = janela->Item(S(item));
        EXPECT_NE(acao, nullptr) << item;
        if (acao)
            acao->trigger();
        return aberto;
    }
    QString status() const { return janela->findChild<QLabel *>(S("LabelStatus"))->text(); }

    QTemporaryDir pasta;
    QString anterior;
    std::unique_ptr<RoteiroDialogos> roteiro;
    std::unique_ptr<TFormPrincipal> janela;
};

TEST_F(MenuPrincipalPDVTest, TheQuotesEntryIsOnAndOpensTheQuotesList)
{
    ASSERT_TRUE(janela->Item(S("MOrcamentos"))->isEnabled());
    EXPECT_EQ(abre("MOrcamentos"), S("TFormOrcamento"));
    EXPECT_EQ(status(), S("Último recurso acessado \"Orçamentos\""));
}

TEST_F(MenuPrincipalPDVTest, TheTableItemsEntryShowsWithItsSwitchAndOpensTheHistory)
{
    EXPECT_FALSE(janela->Item(S("MItensMesas"))->isVisible());
    Config->setMostrarMesas(true);
    janela->Acesso();
    ASSERT_TRUE(janela->Item(S("MItensMesas"))->isVisible());
    ASSERT_TRUE(janela->Item(S("MItensMesas"))->isEnabled());
    EXPECT_EQ(abre("MItensMesas"), S("TFormItensMesas"));
    EXPECT_EQ(status(), S("Último recurso acessado \"Itens das Mesas\""));
}

} // namespace
