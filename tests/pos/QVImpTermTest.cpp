/*
 * Checks receipt printing down to the byte: tagged text lines are framed by the stored settings,
 * rendered to printer commands, sent to a fake network printer and kept unframed in
 * UltimaImpPadrao.qv for a reprint. The fixture owns a temporary program folder, the settings
 * behind the global Config, the printer and the script of expected dialogs. Jobs are read in order
 * through a counter, so a test has to read each job it causes before it can ask for the next or
 * prove that none came.
 */
#include "pos/QVImpTerm.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "peers/ImpressoraRede.h"
#include "peers/PortaFechada.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/posprinter/SaidaBruta.h"
#include "testutil/RoteiroDialogos.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string hex(const QByteArray &b) { return b.toHex(' ').toStdString(); }

// Sends the expected bytes through the same formatter as the received ones, so the spacing of the
// literal cannot make a comparison fail.
std::string hexDe(const char *espacado)
{
    QString s = QString::fromLatin1(espacado);
    return hex(QByteArray::fromHex(s.remove(QLatin1Char(' ')).toLatin1()));
}

// A program folder with its settings, the receipt printer on the network, 10
// columns, no blank lines, paper cut on, code page 850, drawer off.
class ImpTermTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        QVCrypt::setPastaChave(pasta.path());
        cfg = std::make_unique<TConfig>(pasta.path());
        // TQVImpTerm is built without a settings object, so what a test sets on cfg reaches it
        // through this global, which does not own the object.
        Config = cfg.get();
        cfg->setImpressoraTermicaPadrao(impressora.endereco());
        cfg->setQtdColTermicaPadrao(10);
        cfg->setQtdLnInicioTermicaPadrao(0);
        cfg->setQtdLnFimTermicaPadrao(0);
        cfg->setCortaPapelTermicaPadrao(true);
        cfg->setFonteCondensadaImpTermicaPadrao(false);
        cfg->setImprTermConverteUTF8toCP1252(false);
        cfg->setImprTermTiraAcentos(false);
        cfg->setAbrirGavetaCaixa(false);
    }
    void TearDown() override
    {
        // Expected dialogs that never appeared fail the test here, so a test that queues one needs
        // no check of its own at the end.
        EXPECT_TRUE(roteiro.cumprido());
        Config = nullptr;
    }

    // The next job the printer receives.
    QByteArray proximo()
    {
        // Counted up first because espera waits for a total since the printer started, not for one
        // more job; the job wanted then sits at index count - 1. If the wait failed, value() gives
        // an empty array and the caller's comparison fails.
        ++m_lidos;
        EXPECT_TRUE(impressora.espera(m_lidos));
        return impressora.trabalhos().value(m_lidos - 1);
    }

    // Proves nothing reached the printer since the last job read: a marker job
    // sent now must be the very next one.
    void nadaImpresso()
    {
        // Absence is proved without a sleep: a stray job that arrived earlier would stand at the
        // index where the marker is expected. The marker goes to the printer's own address, so
        // this works even when the settings name another printer or none.
        auto s = posprinter::criaSaida(impressora.endereco());
        s->abre();
        s->envia("MARCA");
        EXPECT_EQ(proximo(), QByteArray("MARCA"));
        // The total is compared too, so a job that has arrived behind the marker is also noticed.
        EXPECT_EQ(impressora.trabalhos().size(), m_lidos);
    }

    // Jobs read so far, and so also the index of the next unread one.
    int m_lidos = 0;

    // A missing file and an empty one both come back empty; a test that cares about the difference
    // asks QFile::exists.
    QByteArray ultima() const
    {
        QFile f(pasta.filePath(QStringLiteral("UltimaImpPadrao.qv")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order, so the settings object goes before the folder it was
    // opened on.
    QTemporaryDir pasta;
    std::unique_ptr<TConfig> cfg;
    ImpressoraRede impressora;
    RoteiroDialogos roteiro;
};

TEST_F(ImpTermTest, ReceiptIsFramedAndKeptUnframed)
{
    cfg->setQtdLnFimTermicaPadrao(2);
    EXPECT_EQ(TQVImpTerm::Enquadra({QStringLiteral("X")}),
              QStringList({"</zera>", "X", "</pular_linhas>", "</pular_linhas>", "</corte_total>"}));
    TQVImpTerm().Imprimir({QStringLiteral("X")});
    // Reset, code page 850, default line spacing, then 58 for X. The first 0a ends that line and
    // the other two are the blank lines asked for; 1d 56 00 is the cut.
    EXPECT_EQ(hex(proximo()), hexDe("1b 40 1b 74 02 1b 32 58 0a 0a 0a 1d 56 00"));
    EXPECT_EQ(ultima(), QByteArray("X\r\n"));
}

// The file output the printer box offers ("file:cupom.prn") is a file of the
// program folder, wherever the program was started from: every receipt is
// appended to it, and the drawer's command too.
TEST_F(ImpTermTest, ReceiptToTheOfferedFileOutputGoesToTheProgramFolder)
{
    QTemporaryDir outra;
    ASSERT_TRUE(outra.isValid());
    const QString anterior = QDir::currentPath();
    // Moves the process away from the program folder, so a relative path resolved against the
    // working directory would land in outra and be caught below.
    ASSERT_TRUE(QDir::setCurrent(outra.path()));
    cfg->setImpressoraTermicaPadrao(QStringLiteral("file:cupom.prn"));
    cfg->setAbrirGavetaCaixa(true);
    TQVImpTerm t;
    t.Imprimir({QStringLiteral("RECIBO 1")});
    t.Imprimir({QStringLiteral("RECIBO 2")});
    t.AbrirGaveta();
    // The working directory belongs to the whole process; it is put back before outra is deleted
    // and before an ASSERT can leave the test.
    QDir::setCurrent(anterior);

    EXPECT_FALSE(QFile::exists(outra.filePath(QStringLiteral("cupom.prn"))));
    QFile f(pasta.filePath(QStringLiteral("cupom.prn")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray gravado = f.readAll();
    // Renderiza runs under the same settings as the printing, so its bytes already hold what the
    // drawer setting adds to a receipt. The command at the end is the one from the separate
    // AbrirGaveta call.
    EXPECT_EQ(gravado, t.Renderiza({QStringLiteral("RECIBO 1")}) + t.Renderiza({QStringLiteral("RECIBO 2")})
                           + posprinter::Cmd::abreGaveta());
    EXPECT_TRUE(gravado.contains("RECIBO 2"));
    EXPECT_EQ(ultima(), QByteArray("RECIBO 2\r\n"));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

TEST_F(ImpTermTest, FramingFollowsTheStoredSettings)
{
    cfg->setQtdLnInicioTermicaPadrao(1);
    cfg->setQtdLnFimTermicaPadrao(1);
    cfg->setFonteCondensadaImpTermicaPadrao(true);
    cfg->setCortaPapelTermicaPadrao(false);
    cfg->setImprTermConverteUTF8toCP1252(true);
    // The cut tag stands in the frame although cutting is off: that setting acts when the lines
    // are rendered, which is why the bytes below end without a cut.
    EXPECT_EQ(TQVImpTerm::Enquadra({QStringLiteral("A"), QStringLiteral("B")}),
              QStringList({"</zera>", "<c>", "</pular_linhas>", "A", "B", "</pular_linhas>", "</corte_total>"}));
    // Condensed from the start, page 1252, no cut; the line fits 13 condensed characters.
    TQVImpTerm().Imprimir({QStringLiteral("ç</linha_simples>")});
    // 1b 4d 01 switches to the condensed font and the first 0a is the opening blank line. e7 is ç
    // in page 1252; the separator tag ends that text's line before it draws its 13 dashes, and the
    // last 0a is the closing blank line.
    EXPECT_EQ(hex(proximo()), hexDe("1b 40 1b 74 10 1b 32 1b 4d 01 0a e7 0a 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 0a 0a"));
}

TEST_F(ImpTermTest, WithoutAPrinterNothingIsPrintedSavedOrShown)
{
    // A name made of blanks counts as no printer, just like an empty one. The drawer setting is
    // on, so a pulse would be due if a printer were named.
    for (const char *nome : {"", "   "}) {
        cfg->setAbrirGavetaCaixa(true);
        cfg->setImpressoraTermicaPadrao(QString::fromLatin1(nome));
        TQVImpTerm t;
        t.Imprimir({QStringLiteral("X")});
        t.AbrirGaveta();
        t.ImprimirListaComandos();
    }
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("UltimaImpPadrao.qv"))));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    nadaImpresso();
}

TEST_F(ImpTermTest, UnreachablePrinterWarnsAndKeepsTheReceiptForReprint)
{
    // Stores an older receipt first, so the check on the kept file shows that the failed one
    // replaced it.
    TQVImpTerm().Imprimir({QStringLiteral("ANTERIOR")});
    proximo();
    cfg->setAbrirGavetaCaixa(true);
    const PortaFechada porta;
    cfg->setImpressoraTermicaPadrao(QStringLiteral("socket://127.0.0.1:%1").arg(porta.porta()));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Erro na impressão!\r"));
    TQVImpTerm().Imprimir({QStringLiteral("Venda 7"), QStringLiteral("Total")});
    ASSERT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(roteiro.textos().join(QString()).contains(QStringLiteral("127.0.0.1")));
    // Reprinting hands out this receipt, not the one before it.
    EXPECT_EQ(ultima(), QByteArray("Venda 7\r\nTotal\r\n"));

    // Once the printer is back, the reprint brings it (and the drawer pulse).
    cfg->setImpressoraTermicaPadrao(impressora.endereco());
    TQVImpTerm().ReimprimirUltima();
    // 56 65 6e 64 61 20 37 is "Venda 7" and 54 6f 74 61 6c is "Total"; the cut comes next and the
    // drawer pulse, 1b 70 00 19 fa, is last.
    EXPECT_EQ(hex(proximo()),
              hexDe("1b 40 1b 74 02 1b 32 56 65 6e 64 61 20 37 0a 54 6f 74 61 6c 0a 1d 56 00 1b 70 00 19 fa"));
}

TEST_F(ImpTermTest, QueueRefusingTheJobWarnsAndKeepsTheReceipt)
{
    // The spooler's lp, answering as for a queue that does not exist.
    QTemporaryDir bin;
    QFile lp(bin.filePath(QStringLiteral("lp")));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    // The script reads its whole input before it fails, so the sender meets the exit status and
    // the error text rather than a broken pipe.
    lp.write("#!/bin/sh\ncat > /dev/null\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n");
    // Closed before use: Linux refuses to execute a file that is still open for writing.
    lp.close();
    lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The temporary folder comes first so that its lp is the one found; the system folders stay
    // because the script needs cat.
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    // A bare name, without a scheme such as socket: or file:, is taken as a print queue and handed
    // to lp.
    cfg->setImpressoraTermicaPadrao(QStringLiteral("Termica"));
    cfg->setAbrirGavetaCaixa(true);
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("does not exist"));
    TQVImpTerm().Imprimir({QStringLiteral("Venda 8")});
    qputenv("PATH", path);
    EXPECT_TRUE(roteiro.textos().join(QString()).startsWith(QStringLiteral("Erro na impressão!\r")));
    EXPECT_EQ(ultima(), QByteArray("Venda 8\r\n"));
}

TEST_F(ImpTermTest, ReprintWithoutAFileSaysSo)
{
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível encontrar \".\\UltimaImpPadrao.qv\"!"));
    TQVImpTerm().ReimprimirUltima();
    ASSERT_TRUE(roteiro.cumprido());
    // Counts over the joined texts of the dialogs shown, so a second warning naming the file would
    // fail here.
    EXPECT_EQ(roteiro.textos().join(QString()).count(QStringLiteral("UltimaImpPadrao")), 1);
    nadaImpresso();
}

TEST_F(ImpTermTest, ReprintIsFramedWithTheSettingsInForceThen)
{
    const QStringList cupom = {QStringLiteral("</ce>Cupom"), QStringLiteral("Linha 2")};
    TQVImpTerm().Imprimir(cupom);
    const QByteArray primeira = proximo();
    cfg->setQtdLnInicioTermicaPadrao(2);
    cfg->setFonteCondensadaImpTermicaPadrao(true);
    TQVImpTerm t;
    t.ReimprimirUltima();
    const QByteArray segunda = proximo();
    EXPECT_NE(primeira, segunda);
    // The second job equals a fresh rendering of the same lines under the changed settings: the
    // kept text holds no framing of its own, so the old frame is not repeated inside the new one.
    EXPECT_EQ(segunda, t.Renderiza(cupom));
    // The 2 is written as \x32 because a plain digit after \x1b would be read as part of the hex
    // escape.
    EXPECT_TRUE(segunda.startsWith(QByteArray("\x1b@\x1bt\x02\x1b\x32\x1bM\x01\n\n", 12)));
    EXPECT_EQ(ultima(), QByteArray("</ce>Cupom\r\nLinha 2\r\n"));
}

TEST_F(ImpTermTest, DrawerOpensOnlyWhenTheSettingIsOn)
{
    // The command holds a zero byte, so its length is given; without it the array would end after
    // 1b 70.
    const QByteArray gaveta("\x1b\x70\x00\x19\xfa", 5);
    TQVImpTerm t;
    t.Imprimir({QStringLiteral("X")});
    EXPECT_FALSE(proximo().contains(gaveta));
    t.AbrirGaveta();
    nadaImpresso();

    cfg->setAbrirGavetaCaixa(true);
    t.Imprimir({QStringLiteral("X")});
    const QByteArray comGaveta = proximo();
    // The pulse follows the cut, so the drawer command is the last thing in the job.
    EXPECT_TRUE(comGaveta.endsWith(QByteArray("\x1d\x56\x00", 3) + gaveta)) << hex(comGaveta);
    // On its own, the drawer command goes to the printer as a job of its own.
    t.AbrirGaveta();
    EXPECT_EQ(proximo(), gaveta);
    // A printer that cannot be reached says so, and nothing else happens.
    const PortaFechada fechada;
    cfg->setImpressoraTermicaPadrao(QStringLiteral("socket://127.0.0.1:%1").arg(fechada.porta()));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Erro na impressão!"));
    t.AbrirGaveta();
}

TEST_F(ImpTermTest, AccentsFollowTheSettings)
{
    // The four combinations of the two settings. The letter á is a0 in page 850 and e1 in page
    // 1252. With accents removed the text also turns to capitals, so both pages then print the
    // same letters, 55 53 55 41 52 49 4f.
    const struct {
        bool tira, cp1252;
        const char *esperado;
    } casos[] = {
        {false, false, "1b 40 1b 74 02 1b 32 1b 45 01 55 73 75 a0 72 69 6f 1b 45 00 0a 1d 56 00"},
        {false, true, "1b 40 1b 74 10 1b 32 1b 45 01 55 73 75 e1 72 69 6f 1b 45 00 0a 1d 56 00"},
        {true, false, "1b 40 1b 74 02 1b 32 1b 45 01 55 53 55 41 52 49 4f 1b 45 00 0a 1d 56 00"},
        {true, true, "1b 40 1b 74 10 1b 32 1b 45 01 55 53 55 41 52 49 4f 1b 45 00 0a 1d 56 00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        cfg->setImprTermTiraAcentos(c.tira);
        cfg->setImprTermConverteUTF8toCP1252(c.cp1252);
        TQVImpTerm().Imprimir({QStringLiteral("<n>Usuário</n>")});
        EXPECT_EQ(hex(proximo()), hexDe(c.esperado));
        // The kept copy is the text as given.
        EXPECT_EQ(QString::fromUtf8(ultima()), QStringLiteral("<n>Usuário</n>\r\n"));
    }
}

TEST_F(ImpTermTest, DefaultHeaderPrintsTheLogoFromTheProgramFolder)
{
    // The header names the picture by a relative path, so it has to be in the program folder
    // before printing.
    TQVBase::SalvaRecurso(pasta.filePath(QStringLiteral("logo300x300.bmp")));
    cfg->setQtdColTermicaPadrao(48);
    // The stored header and footer texts as they come without their files.
    TQVImpTerm().Imprimir({QStringLiteral("</ce><bmp>.\\logo300x300.bmp</bmp>\r\n</ae>\r\n"), QStringLiteral("X"),
                           QStringLiteral("</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>\r\n")});
    const QByteArray b = proximo();
    // Centred, then a 300 x 300 raster: 38 bytes a row.
    const QByteArray raster("\x1b\x61\x01\x1d\x76\x30\x00\x26\x00\x2c\x01", 11);
    // In the raster header 26 00 is 38 bytes a row, since 300 / 8 = 37.5 is rounded up, and 2c 01
    // is 300 rows, low byte first.
    ASSERT_TRUE(b.contains(raster)) << hex(b.left(40));
    // Steps over the 38 x 300 = 11400 picture bytes, so the test does not depend on the picture
    // itself.
    const qsizetype depois = b.indexOf(raster) + raster.size() + 38 * 300;
    // Back to the left, the text, then the footer: centred bold "VOLTE SEMPRE!!!".
    EXPECT_EQ(b.mid(depois),
              QByteArray("\x1b\x61\x00X\n\x1b\x61\x01\x1b\x45\x01VOLTE SEMPRE!!!\n\x1b\x45\x00\x1b\x61\x00\x1d\x56\x00", 36));
}

TEST_F(ImpTermTest, TagPageListsEveryTagAsText)
{
    const QStringList l = TQVImpTerm::ListaComandos();
    ASSERT_EQ(l.size(), 6 + posprinter::listaTags().size());
    // The last of the six opens the ignored block, which keeps the tags listed after it from
    // acting on the printer.
    EXPECT_EQ(l.mid(0, 6), QStringList({"</ce>", "Comandos de formatação.", "</ae>", "</pular_linhas>",
                                        "Obs. Tags de Bloco necessitam de fechamento para funcionar!",
                                        "<ignorar_tags>"}));
    EXPECT_EQ(l.value(6), QStringLiteral("<e> - Liga Expandido"));
    EXPECT_EQ(l.last(), QStringLiteral("</ignorar_tags> - Fecha o Bloco de Tags ignoradas. (Obrigatório)"));
    EXPECT_TRUE(l.contains(QStringLiteral("</corte_total> - Efetua Corte Total no papel")));
    EXPECT_TRUE(l.contains(QStringLiteral("<ean13> - Bloco - Cod.Barras EAN13 - 12 numeros e 1 dig.verificador")));

    TQVImpTerm().ImprimirListaComandos();
    const QByteArray b = proximo();
    // The listed tags print as text: no bold, no expanded, and a single cut at the end.
    EXPECT_TRUE(b.contains("<e> - Liga Expandido\n"));
    EXPECT_TRUE(b.contains("</corte_total> - Efetua Corte Total no papel\n"));
    EXPECT_FALSE(b.contains(QByteArray("\x1b\x45\x01", 3)));
    EXPECT_FALSE(b.contains(QByteArray("\x1d\x21\x10", 3)));
    EXPECT_EQ(b.count(QByteArray("\x1d\x56", 2)), 1);
    // The closing line ends the ignored block with its own first word.
    EXPECT_TRUE(b.endsWith(QByteArray(" - Fecha o Bloco de Tags ignoradas. (Obrigat") + '\xa2' + "rio)\n"
                           + QByteArray("\x1d\x56\x00", 3)))
        << hex(b.right(60));
}

TEST_F(ImpTermTest, PrinterListStartsWithAnEmptyItem)
{
    QComboBox combo;
    // An item left from before shows that the box is cleared before it is filled.
    combo.addItems({QStringLiteral("velha")});
    TQVImpTerm().PreencherImpressoras(&combo);
    ASSERT_GE(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), QString());
    EXPECT_EQ(combo.findText(QStringLiteral("velha")), -1);
    // The system's queues, then the outputs the program drives itself (device,
    // network address, file).
    const QStringList diretas = posprinter::saidasDiretas();
    EXPECT_EQ(combo.count(), posprinter::impressorasInstaladas().size() + diretas.size() + 1);
    // Index 0 belongs to the empty item, so an output that is present is found at 1 or later.
    for (const QString &saida : diretas)
        EXPECT_GE(combo.findText(saida), 1) << saida.toStdString();
    EXPECT_GE(combo.findText(QStringLiteral("socket://"), Qt::MatchStartsWith), 1);
    EXPECT_GE(combo.findText(QStringLiteral("file:"), Qt::MatchStartsWith), 1);
}

} // namespace
