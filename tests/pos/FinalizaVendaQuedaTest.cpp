// The register killed outright (SIGKILL, as a power cut would) while a sale is in
// progress and right after a sale was finished: the next start brings back
// exactly the sale in progress, and never the items of a stored sale.
//
// The register runs in a separate process of this test program (the test
// CaixaFilho.AtendeOCaixa, run only as that process), on the database and
// program folder prepared by the test, and is driven by lines on its standard
// input: "item <qtd> <code>" rings an item with the cashier's keys, "fecha <key>"
// finishes the sale (F7 no document, F9 NFC-e) paying in cash. It answers with
// marker lines on its standard output.
#include "pos/UnitCaixa.h"
#include "pos/UnitFinalizaVenda.h"

#include "BasePDVTeste.h"
#include "Telas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "pos/ItensCaixa.h"
#include "pos/ServicosFiscaisVenda.h"
#include "pos/libVendas.h"
#include "testutil/OutroProcesso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char *const kVariavel = "TROVEX_CAIXA_FILHO";

void diz(const QString &linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}

void teclas(QWidget *janela, const QString &texto)
{
    for (QChar c : texto)
        QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, c.toLatin1());
}

void tecla(QWidget *janela, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, k, m);
}

// The register process.
void AtendeOCaixa()
{
    const QString pasta = qEnvironmentVariable(kVariavel);
    FirebirdTeste::isolaTravas();
    QVCrypt::setPastaChave(pasta);
    TConfig config(pasta);
    TDataModulo dm(config);
    config.setDataModulo(&dm);
    Config = &config;
    DataModulo = &dm;
    config.setID_Usuario(1);
    config.setNome_Usuario(QStringLiteral("GERENTE"));
    config.setNCaixa(1);
    config.setID_Vendedor(1);
    config.setImpressoraTermicaPadrao(QString());
    config.setAtivaNFC65(true);
    RoteiroDialogos roteiro;
    roteiro.aceitaAvisos();
    // Issuing says when it starts, then takes its time (the test kills the
    // process meanwhile).
    TServicosFiscaisVenda fiscal;
    fiscal.GerarNFDaVenda = [](int venda, int, bool, bool) {
        diz(QStringLiteral("emitindo %1").arg(venda));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000)
            QThread::msleep(20);
        return 0;
    };
    TServicosFiscaisVenda::instalar(fiscal);

    {
        TFormCaixa caixa;
        ASSERT_TRUE(Telas::ativa(&caixa));
        TMemDataset &buf = caixa.BufCaixa();
        for (int i = 0; i < buf.quantidade(); ++i) {
            buf.setPosicao(i);
            diz(QStringLiteral("linha %1 %2 %3 %4")
                    .arg(buf.campo(QStringLiteral("ID")).asInteger())
                    .arg(buf.campo(QStringLiteral("CODIGO")).asString(),
                         buf.campo(QStringLiteral("QTD")).asCurrency().toPlain(4),
                         buf.campo(QStringLiteral("TOTAL")).asCurrency().toPlain(2)));
        }
        diz(QStringLiteral("pronto %1").arg(buf.quantidade()));

        std::string entrada;
        while (std::getline(std::cin, entrada)) {
            const QStringList p = QString::fromStdString(entrada).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (p.size() == 3 && p[0] == QLatin1String("item")) {
                Telas::ativa(&caixa);
                teclas(&caixa, p[1]);
                tecla(&caixa, Qt::Key_Asterisk, Qt::KeypadModifier);
                teclas(&caixa, p[2]);
                tecla(&caixa, Qt::Key_Return);
                diz(QStringLiteral("ok item %1").arg(buf.quantidade()));
            } else if (p.size() == 2 && p[0] == QLatin1String("fecha")) {
                const Qt::Key emissao = p[1] == QLatin1String("F9") ? Qt::Key_F9 : Qt::Key_F7;
                Telas::quandoAbrir([] { return qobject_cast<TFormFinalizaVenda *>(QApplication::activeModalWidget()); },
                                   [emissao](QWidget *w) {
                                       w->windowHandle()->requestActivate();
                                       // The keys reach the window whether or not the focus came in time.
                                       static_cast<void>(QTest::qWaitFor(
                                           [w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000));
                                       tecla(w, emissao);
                                       tecla(w, Qt::Key_F3);
                                       tecla(w, Qt::Key_F12);
                                   });
                Telas::ativa(&caixa);
                tecla(&caixa, Qt::Key_Space);
                diz(QStringLiteral("ok fecha %1").arg(buf.quantidade()));
            }
        }
    }
    TServicosFiscaisVenda::instalar({});
    Config = nullptr;
    DataModulo = nullptr;
}

[[maybe_unused]] const bool g_caixa = OutroProcesso::Registra(kVariavel, "CaixaFilho", "AtendeOCaixa", __FILE__, __LINE__,
                                                            AtendeOCaixa);

// One run of the register process, killed when the test says so.
class Caixa
{
public:
    explicit Caixa(const QString &pasta)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kVariavel), pasta);
        m_processo.setProcessEnvironment(env);
        m_processo.setProcessChannelMode(QProcess::SeparateChannels);
        m_processo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CaixaFilho.AtendeOCaixa")});
    }
    ~Caixa() { mata(); }

    // Waits (polling the output, up to a minute) for the line that starts with
    // `inicio`; the lines read before it are kept in `antes`.
    QString espera(const QString &inicio)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            while (m_processo.canReadLine()) {
                const QString l = QString::fromUtf8(m_processo.readLine()).trimmed();
                if (l.startsWith(inicio))
                    return l;
                antes << l;
            }
            if (m_processo.state() == QProcess::NotRunning)
                break;
            m_processo.waitForReadyRead(100);
        }
        ADD_FAILURE() << "o caixa não respondeu \"" << inicio.toStdString() << "\"; saída: "
                      << antes.join(QLatin1Char('\n')).toStdString() << m_processo.readAllStandardError().toStdString();
        return QString();
    }
    void manda(const QString &linha) { m_processo.write((linha + QLatin1Char('\n')).toUtf8()); }
    // SIGKILL: nothing of the program runs after it.
    void mata()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished(10000);
        }
    }
    // The "linha ..." lines the register printed at start, as it restored the sale.
    QStringList linhas() const { return antes.filter(QRegularExpression(QStringLiteral("^linha "))); }

    QStringList antes;

private:
    QProcess m_processo;
};

class CaixaQuedaTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        produto("10", "ARROZ 5KG", "20", "50");
        produto("11", "FEIJAO 1KG", "8.5", "50");
        ASSERT_TRUE(TVenda().AbrirCaixa(Currency(0)));
        // the register process owns the database while it runs
        dm->Desconecta();
    }
    int linhasNoArquivo()
    {
        TMemDataset d;
        return ItensCaixa::Le(d, ItensCaixa::Arquivo(pasta.path())) ? d.quantidade() : -1;
    }
};

TEST_F(CaixaQuedaTest, ReinicioTrazAVendaEmAndamentoENuncaUmaVendaJaGravada)
{
    {
        Caixa c(pasta.path());
        ASSERT_EQ(c.espera(S("pronto")), S("pronto 0"));
        c.manda(S("item 3 10"));
        ASSERT_EQ(c.espera(S("ok item")), S("ok item 1"));
        c.manda(S("item 2 11"));
        ASSERT_EQ(c.espera(S("ok item")), S("ok item 2"));
        c.mata();
    }
    // the restart brings back exactly the two lines, newest first
    {
        Caixa c(pasta.path());
        ASSERT_EQ(c.espera(S("pronto")), S("pronto 2"));
        EXPECT_EQ(c.linhas(), (QStringList{S("linha 2 11 2.0000 17.00"), S("linha 1 10 3.0000 60.00")}));
        // finished with an NFC-e: killed as soon as issuing starts, after storing
        c.manda(S("fecha F9"));
        const QString emitindo = c.espera(S("emitindo"));
        c.mata();
        ASSERT_FALSE(emitindo.isEmpty());
        EXPECT_EQ(emitindo, S("emitindo %1").arg(conta(S("SELECT MAX(ID) FROM VENDAS"))));
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDAS")), 1);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS")), 2);
    EXPECT_EQ(linhasNoArquivo(), 0);
    dm->Desconecta();
    // the stored sale does not come back; the next one is killed right after it
    // was finished without a document
    {
        Caixa c(pasta.path());
        ASSERT_EQ(c.espera(S("pronto")), S("pronto 0"));
        EXPECT_TRUE(c.linhas().isEmpty());
        c.manda(S("item 1 10"));
        ASSERT_EQ(c.espera(S("ok item")), S("ok item 1"));
        c.manda(S("fecha F7"));
        ASSERT_EQ(c.espera(S("ok fecha")), S("ok fecha 0"));
        c.mata();
    }
    {
        Caixa c(pasta.path());
        ASSERT_EQ(c.espera(S("pronto")), S("pronto 0"));
        c.mata();
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDAS")), 2);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS")), 3);
}

} // namespace
