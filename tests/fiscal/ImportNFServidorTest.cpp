// Clones of XML files and new notes made at the same time by two terminals on
// one Firebird server never share a number.
#include "FixturaServidorFiscal.h"

#include "fiscal/libImportNF.h"
#include "testutil/Ambiente.h"

#include <QSet>

#include <thread>

namespace {

// Uses the two terminals of the base fixture, a and b, which have their own data module and
// configuration but share one database.
class ImportNFServidor : public DoisTerminaisServidor
{
protected:
    void SetUp() override
    {
        DoisTerminaisServidor::SetUp();
        // The clones register their client through the program's database object.
        DataModulo = a.dm.get();
        Config = a.config.get();
    }
    void TearDown() override
    {
        // Both globals are borrowed pointers to objects of terminal a, so they are cleared before
        // they can outlive it.
        DataModulo = nullptr;
        Config = nullptr;
    }

    RoteiroDialogos roteiro; // no dialog is expected
};

} // namespace

TEST_F(ImportNFServidor, ClonesECriarNFNuncaDividemUmNumero)
{
    a.config->setNumeroNotaFiscal55(300);
    // Six notes per terminal make twelve, so the numbers run from 300 to 311 and the counter ends
    // at 312.
    constexpr int porTerminal = 6;
    const QString arquivo = Ambiente::pastaFonte() + QStringLiteral("/tests/fiscal/importacao/compra-procNFe.xml");
    QList<int> clones, criadas;
    QStringList erros;
    // An exception that leaves a thread's function ends the whole program, so the text is kept and
    // checked after the join. Each list is written by one thread and read after both joins, which
    // is why there is no lock.
    std::thread ta([&] {
        try {
            for (int i = 0; i < porTerminal; ++i) {
                TImportNF imp(a.dm.get(), a.config.get());
                imp.Arquivo = arquivo;
                imp.TipoImportacao = tiClonagem;
                imp.ImportarXML();
                clones << imp.ID_NF;
            }
        } catch (const std::exception &e) {
            erros << QString::fromUtf8(e.what());
        }
    });
    std::thread tb([&] {
        TFiscal f(b.dm.get(), b.config.get());
        for (int i = 0; i < porTerminal; ++i) {
            f.Modelo = 55;
            f.CriarNF();
            criadas << f.NNF;
        }
    });
    ta.join();
    tb.join();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    ASSERT_EQ(clones.size(), porTerminal);

    // Every note of model 55 holds its own number, none skipped.
    TFbQuery &q = b.dm->QueryAux();
    q.fecha();
    q.setSQL(QStringLiteral("SELECT NNF, XMOTIVO FROM NF WHERE MOD = 55"));
    q.abre();
    QSet<int> numeros;
    int linhas = 0, dosClones = 0;
    for (; !q.eof(); q.proximo()) {
        ++linhas;
        // A set drops repeated numbers, so two notes with one number make it smaller than the row
        // count.
        numeros.insert(q.campo(QStringLiteral("NNF")).asString().toInt());
        // The clones carry this text in XMOTIVO, which tells them from the notes of CriarNF.
        if (q.campo(QStringLiteral("XMOTIVO")).asString() == QLatin1String("CLONADA DO XML"))
            ++dosClones;
    }
    q.fecha();
    b.dm->Transacao().commit();
    EXPECT_EQ(linhas, 2 * porTerminal);
    EXPECT_EQ(dosClones, porTerminal);
    ASSERT_EQ(numeros.size(), 2 * porTerminal) << "a number was given twice";
    // Looks for gaps as well: a number taken and then lost would be missing here.
    for (int n = 300; n < 300 + 2 * porTerminal; ++n)
        EXPECT_TRUE(numeros.contains(n)) << "number " << n << " skipped";
    for (int n : criadas)
        EXPECT_TRUE(numeros.contains(n));
    EXPECT_EQ(b.config->NumeroNotaFiscal55(), 300 + 2 * porTerminal);
}
