// The events viewer and the accountant-package log, driven by their controls: the
// events of a document listed from its family's table, printed and exported through
// the family's hook, imported only when they belong to the document, deleted after
// two questions with an audit row; the log listed by period, deleted in
// administrator mode only.
#include "FixturaTelasEventos.h"

#include "fiscal/UnitEventos.h"
#include "fiscal/UnitNF.h"
#include "fiscal/UnitRelatorioEnvioXML.h"

#include <QDir>
#include <QTimeZone>

namespace {

// The helpers chain into a round trip: cancela makes a genuine processed event through the fiscal
// object, arquivo puts its bytes on disk, viewer opens the form on a document, importa feeds the
// file back in and itens reads what the form lists. Each dialog is scripted with roteiro->espera
// before the call that raises it, and cumprido() then tells whether the whole script was used.
class Eventos : public TelasEventos
{
protected:
    // Cancels NF `id` at the fake authority with the event dated `quando`; the
    // processed event kept in NF_EVENTOS.
    QByteArray cancela(int id, const QDateTime &quando)
    {
        // The authority's answer has to be in place before CancelarNF sends. 135 means the event
        // was registered, so there is a processed event to store.
        registraEventos(135);
        TFiscal f = fiscal();
        f.ID_NF = id;
        // Replaces the clock with a fixed moment, so the event's date does not depend on the day
        // the test runs. The lambda holds its own copy of the date.
        f.Agora = [quando] { return quando; };
        roteiro->espera(Dialogos::Tipo::EntradaTexto, S("justificativa"), true, S("Cliente desistiu da compra no caixa"));
        f.CancelarNF();
        EXPECT_TRUE(roteiro->cumprido());
        // A note may hold several events, as in the deletion test, which cancels the same one
        // twice. The highest ID is the one just stored.
        return valor(S("SELECT XML FROM NF_EVENTOS WHERE ID = (SELECT MAX(ID) FROM NF_EVENTOS WHERE ID_NF = :ID)"),
                     {{"ID", id}})
            .asString()
            .toUtf8();
    }
    // The QFile closes, and so flushes, when the helper returns. The path is therefore ready to be
    // read by whoever receives it.
    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    }
    TFormEventos &viewer(int id, int modelo)
    {
        // Both values are needed to find the events: the model selects the table and its link
        // column, the ID the document within it. For instance, 67 with 7 reads CTEOS_EVENTOS where
        // ID_CTEOS is 7.
        return abre<TFormEventos>([=](TFormEventos &t) {
            t.setID(id);
            t.setModelo(modelo);
        });
    }
    QStringList itens() const
    {
        QStringList r;
        auto *c = controle<QComboBox>("ComboBoxEventos");
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Imports `arquivo`; `aviso`: the warning it must give.
    void importa(const QString &arquivo, const char *aviso = nullptr)
    {
        // Scripted in the order the dialogs appear: the file choice, then the warning if one is
        // due. The expected text may be just a fragment of what is shown. The caller checks
        // cumprido(), which is what proves that an expected warning really came.
        roteiro->espera(Dialogos::Tipo::AbrirArquivo, S("Selecione o XML do Evento."), true, arquivo);
        if (aviso)
            roteiro->espera(Dialogos::Tipo::Aviso, S(aviso));
        clica("btnImportar");
    }
};

// A fixed offset of -3 * 3600 = -10800 seconds keeps the machine's time zone out of it. 09:30 at
// -03:00 is 12:30 UTC, so the date is 3 November on either clock.
const QDateTime Novembro(QDate(2026, 11, 3), QTime(9, 30), QTimeZone(-3 * 3600));

TEST_F(Eventos, ImportaSoOEventoDaPropriaNotaComADataDoEventoImprimeEExporta)
{
    const int nota = autorizada(55), outra = autorizada(55);
    // Two notes give two keys, and the events are dated a day apart, 3 and 4 November, so a mix-up
    // would show in the stored date as well.
    const QByteArray daNota = cancela(nota, Novembro), daOutra = cancela(outra, Novembro.addDays(1));
    ASSERT_TRUE(daNota.contains("<procEventoNFe")) << daNota.left(200).constData();
    // The cancellations have already stored their events. Clearing the table lets the viewer open
    // empty and makes later counts reflect imports alone; the XML needed is already held in
    // memory.
    executa(S("DELETE FROM NF_EVENTOS"));
    const QString arqNota = arquivo(S("evento-nota.xml"), daNota);
    const QString arqOutra = arquivo(S("evento-outra.xml"), daOutra);

    viewer(nota, 55);
    EXPECT_TRUE(itens().isEmpty());
    // With no event selected there is nothing to print, export or delete, but import stays
    // available because it is how the first event gets in.
    EXPECT_FALSE(habilitado("btnImprimir"));
    EXPECT_FALSE(habilitado("btnExportar"));
    EXPECT_FALSE(habilitado("btnExcluir"));
    EXPECT_TRUE(habilitado("btnImportar"));

    // Another note's event: refused with the family's words, nothing stored.
    importa(arqOutra, "Esse evento não pertence à NF selecionada!");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS")), 0);

    // Its own: stored byte for byte under the event's date; twice is two rows.
    importa(arqNota);
    importa(arqNota);
    EXPECT_TRUE(roteiro->cumprido());
    TMemDataset d;
    term.dm->Copia(d, S("SELECT ID, ID_NF, DATA, XML FROM NF_EVENTOS ORDER BY ID"));
    ASSERT_EQ(d.quantidade(), 2);
    EXPECT_EQ(d.campo(S("ID_NF")).asInteger(), nota);
    EXPECT_EQ(d.campo(S("DATA")).asDate(), QDate(2026, 11, 3));
    EXPECT_EQ(d.campo(S("XML")).asBytes(), daNota);
    d.proximo();
    const int segundo = d.campo(S("ID")).asInteger();
    // The IDs are read back rather than fixed, since the deleted cancellations used some before.
    // The check relies on the two imports taking consecutive IDs.
    EXPECT_EQ(itens(), (QStringList{S("Cód: %1 - 03/11/2026").arg(segundo - 1), S("Cód: %1 - 03/11/2026").arg(segundo)}));
    // After an import the selection sits on the newest event, whereas a freshly opened viewer
    // starts on the oldest, as the deletion test shows.
    EXPECT_EQ(TQVBase::PegaIDCombo(controle<QComboBox>("ComboBoxEventos")), segundo);
    EXPECT_TRUE(habilitado("btnImprimir"));
    EXPECT_TRUE(habilitado("btnExcluir"));

    // Printing goes to the printer output; exporting writes the event's PDF.
    const qsizetype antes = impressos.size(); // the notes' own DANFEs
    clica("btnImprimir");
    ASSERT_EQ(impressos.size(), antes + 1);
    const QString chave = col(nota, "CHAVE").asString();
    QTemporaryDir destino;
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione a local para exportação!"), true, destino.path());
    clica("btnExportar");
    EXPECT_TRUE(roteiro->cumprido());
    // The name is the event type (110111, cancellation), the 44-digit key and the two-digit
    // sequence 01, followed by the fixed suffix.
    const QString pdf = destino.filePath(S("110111") + chave + S("01-procEventoNFe.pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << QDir(destino.path()).entryList().join(u' ').toStdString();
    FerramentasPdf::Guarda(pdf, S("evento-cancelamento"));
    // simplified() folds line breaks and runs of spaces into one space, so a justification wrapped
    // across lines in the PDF still matches. Print and export are compared by this text, not by
    // their bytes.
    const QString impresso = FerramentasPdf::Texto(pdf).simplified();
    EXPECT_TRUE(impresso.contains(S("Cliente desistiu da compra no caixa"))) << impresso.toStdString();
    EXPECT_EQ(FerramentasPdf::Texto(impressos.last()).simplified(), impresso);

    // A folder not chosen exports nothing.
    roteiro->espera(Dialogos::Tipo::Pasta, S("exportação"), false);
    clica("btnExportar");
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(Eventos, ArquivoQueNaoEEventoEAvisadoENadaGuarda)
{
    const int nota = autorizada(55);
    viewer(nota, 55);
    // The warning says why the file was refused.
    importa(arquivo(S("nota.xml"), col(nota, "XML").asString().toUtf8()),
            "não contém um evento válido!\rElemento raiz <nfeProc> não é");
    // Here the root element is accepted, so the refusal has to come from the content: "ontem" is
    // not a date and time. The previous file was well formed but failed at its root.
    importa(arquivo(S("lixo.xml"), "<evento><infEvento><dhEvento>ontem</dhEvento></infEvento></evento>"),
            "não contém um evento válido!\rConteúdo inválido na tag <dhEvento>: 'ontem'");
    // Cancelled choice: nothing happens.
    roteiro->espera(Dialogos::Tipo::AbrirArquivo, S("Selecione o XML do Evento."), false);
    clica("btnImportar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS")), 0);
}

TEST_F(Eventos, ExclusaoPedeDuasConfirmacoesEDeixaAuditoria)
{
    const int nota = autorizada(55);
    // Two events let the test show that deletion removes just the selected one and leaves the
    // other listed.
    cancela(nota, Novembro);
    cancela(nota, Novembro);
    const int primeiro = conta(S("SELECT MIN(ID) FROM NF_EVENTOS"));
    viewer(nota, 55);
    ASSERT_EQ(itens().size(), 2);
    ASSERT_EQ(TQVBase::PegaIDCombo(controle<QComboBox>("ComboBoxEventos")), primeiro);

    // Refusing the first question must end the attempt, so no second one is scripted. The next
    // attempt accepts the first and refuses the second; after both, the two rows remain and no
    // audit row exists.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja Excluir o evento selecionado?"), false);
    clica("btnExcluir");
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja Excluir o evento selecionado?"), true);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Essa operação não poderá ser desfeita! \rDeseja continuar?"), false);
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS")), 2);
    EXPECT_EQ(auditorias("NF_EVENTOS"), 0);

    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja Excluir"), true);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Essa operação não poderá ser desfeita!"), true);
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID = :ID"), {{"ID", primeiro}}), 0);
    EXPECT_EQ(itens().size(), 1);
    // The audit records a deletion as the ID changing from its old value to '0'. The old value is
    // compared as text, hence QString::number.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'NF_EVENTOS' AND CAMPO = 'ID' AND "
                      "VAL_ANTIGO = :V AND VAL_NOVO = '0'"),
                    {{"V", QString::number(primeiro)}}),
              1);
}

TEST_F(Eventos, ForaDoModoAdministradorSoImprimeEExporta)
{
    const int nota = autorizada(55);
    cancela(nota, Novembro);
    // Set before the viewer opens, so the form starts in this mode. The first test, which leaves
    // the fixture's mode alone, finds import and delete enabled.
    term.config->setADM(false);
    viewer(nota, 55);
    EXPECT_EQ(itens().size(), 1);
    EXPECT_TRUE(habilitado("btnImprimir"));
    EXPECT_TRUE(habilitado("btnExportar"));
    EXPECT_FALSE(habilitado("btnImportar"));
    EXPECT_FALSE(habilitado("btnExcluir"));
}

// Model 67 keeps its events in CTEOS_EVENTOS under ID_CTEOS; until the transport
// library installs its hook it lists and deletes them, and reads or prints nothing.
TEST_F(Eventos, Modelo67ListaEExcluiDaSuaPropriaTabela)
{
    const QString chave = S("42261211222333000181670010000000011000000014");
    executa(S("INSERT INTO CTEOS (ID, CHAVE) VALUES (7, :C)"), {{"C", chave}});
    for (const char *dia : {"2026-11-03", "2026-11-05"})
        executa(S("INSERT INTO CTEOS_EVENTOS (ID_CTEOS, DATA, XML) VALUES (7, :D, '<x/>')"),
                {{"D", QDate::fromString(S(dia), Qt::ISODate)}});
    // An NF with the same row id has its own events, not listed here.
    executa(S("INSERT INTO NF_EVENTOS (ID_NF, DATA, XML) VALUES (:ID, CURRENT_DATE, '<x/>')"), {{"ID", autorizada(55)}});

    viewer(7, 67);
    ASSERT_EQ(itens().size(), 2);
    EXPECT_TRUE(itens().first().endsWith(S(" - 03/11/2026")));
    EXPECT_FALSE(habilitado("btnImprimir"));
    EXPECT_FALSE(habilitado("btnExportar"));
    EXPECT_FALSE(habilitado("btnImportar"));
    EXPECT_TRUE(habilitado("btnExcluir"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja Excluir"), true);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Essa operação não poderá ser desfeita!"), true);
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTEOS_EVENTOS")), 1);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NF_EVENTOS")), 1);
    EXPECT_EQ(auditorias("CTEOS_EVENTOS"), 1);
    EXPECT_EQ(itens().size(), 1);

    // Once a hook is installed for the family, its import checks the CT-e OS key.
    tela.reset();
    // This reader ignores the file and reports a valid event, so the refusal can only come from
    // comparing keys. The two keys differ in the document number, 000000001 against 000000002, and
    // in the check digit, 4 against 9.
    TRegistroEventos::registra(67, {[](const QString &, TRegistroEventos::Evento &e) {
                                        e.chave = S("42261211222333000181670010000000021000000019");
                                        e.dhEvento = Novembro;
                                        return true;
                                    },
                                    [](const QString &) {}, [](const QString &, const QString &) {}});
    viewer(7, 67);
    importa(arquivo(S("cteos.xml"), "<x/>"), "Esse evento não pertence ao CTE OS selecionado!");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTEOS_EVENTOS")), 1);
}

TEST_F(Eventos, ModeloForaDaTabelaNaoListaNada)
{
    const int nota = autorizada(55);
    cancela(nota, Novembro);
    // The note has an event in NF_EVENTOS, yet 65 maps to no events table. Callers must pass 55
    // for an NFC-e too, which the next test checks in the notes list.
    viewer(nota, 65);
    EXPECT_TRUE(itens().isEmpty());
    for (const char *b : {"btnImprimir", "btnExportar", "btnImportar", "btnExcluir"})
        EXPECT_FALSE(habilitado(b)) << b;
}

TEST_F(Eventos, ListaDeNotasAbreOVisualizadorComAFamiliaDaNFe)
{
    const int nfce = autorizada(65);
    cancela(nfce, Novembro);
    // The registered opener is replaced by one that records what the list hands it.
    QVariantMap recebido;
    TRegistroFormularios::registra(S("TFormEventos"), [&](QWidget *, const QVariantMap &p) { recebido = p; });
    auto &lista = abre<TFormNF>();
    lista.setModeloIndice(1);
    ASSERT_EQ(lista.Dados().campo(S("ID")).asInteger(), nfce);
    clica("btnEventos");
    EXPECT_EQ(recebido.value(S("ID")).toInt(), nfce);
    // The note is model 65, but the list hands over 55, the number under which the viewer finds
    // the events of both models.
    EXPECT_EQ(recebido.value(S("Modelo")).toInt(), 55);

    // The screens of the main window's entries are registered; the NF-e family has its hook.
    for (const char *f : {"TFormEventos", "TFormRelatorioEnvioXML", "TFormRejeicaoNF", "TFormNSU"})
        EXPECT_TRUE(TRegistroFormularios::registrado(S(f))) << f;
    EXPECT_TRUE(TRegistroEventos::gancho(55));
    EXPECT_FALSE(TRegistroEventos::gancho(57));
}

// ---------------------------------------------------------------- accountant-package log

class LogXML : public TelasEventos
{
protected:
    int registro(const QDate &periodo, const QDate &data, const char *hora, int modelo)
    {
        executa(S("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) VALUES (:P, :D, :H, :M, "
                  "TRUE, FALSE)"),
                {{"P", periodo}, {"D", data}, {"H", QTime::fromString(S(hora), S("hh:mm"))}, {"M", modelo}});
        return conta(S("SELECT MAX(ID) FROM RELATORIO_XML"));
    }
    QList<int> ids(TFormRelatorioEnvioXML &t)
    {
        QList<int> r;
        TMemDataset &d = t.Dados();
        // Reads by row index and leaves the current row where it is, so atual() can still be
        // checked afterwards.
        for (int i = 0; i < d.quantidade(); ++i)
            r << d.valor(i, d.indiceColuna(S("ID"))).asInteger();
        return r;
    }
    int atual(TFormRelatorioEnvioXML &t) { return t.Dados().campo(S("ID")).asInteger(); }
};

TEST_F(LogXML, PeriodoDoAnoNovosPrimeiroExclusaoSoEmModoAdministrador)
{
    const QDate hoje = QDate::currentDate(), janeiro(hoje.year(), 1, 1);
    const int a = registro(janeiro, janeiro.addDays(3), "10:00", 55);
    const int b = registro(janeiro, janeiro.addDays(3), "11:00", 65);
    const int c = registro(janeiro, janeiro.addDays(1), "23:00", 57);
    // Its DATA is 3 January of this year but its PERIODO is 31 December of the last one. It stays
    // out of the list, which shows that the filter goes by PERIODO.
    registro(janeiro.addDays(-1), janeiro.addDays(2), "12:00", 55); // last year's package
    term.config->setADM(false);
    auto &t = abre<TFormRelatorioEnvioXML>();
    EXPECT_EQ(t.windowTitle(), S("XMLs enviados à contabilidade"));
    // Newest DATA first, then latest HORA: b (4 January, 11:00), a (4 January, 10:00), c (2
    // January, 23:00). The late hour of c does not lift it, because the date counts first.
    EXPECT_EQ(ids(t), (QList<int>{b, a, c}));
    EXPECT_EQ(atual(t), b);
    EXPECT_EQ(texto("LabelReg"), S("3 registros"));
    EXPECT_FALSE(habilitado("btnExcluir"));

    // The open form was built outside administrator mode, so it is discarded and a new one opened
    // after the mode changes.
    tela.reset();
    term.config->setADM(true);
    auto &adm = abre<TFormRelatorioEnvioXML>();
    EXPECT_TRUE(habilitado("btnExcluir"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o registro selecionado?"), false);
    clica("btnExcluir");
    EXPECT_EQ(ids(adm), (QList<int>{b, a, c}));
    // The last row goes: the row before it is current.
    seleciona(adm.Dados(), "ID", Valor(c), "DATA");
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o registro selecionado?"), true);
    clica("btnExcluir");
    EXPECT_EQ(ids(adm), (QList<int>{b, a}));
    EXPECT_EQ(atual(adm), a);
    // The first row goes: the new first row is current.
    seleciona(adm.Dados(), "ID", Valor(b), "DATA");
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o registro selecionado?"), true);
    // The Delete key on the grid takes the same route as the button, confirmation included.
    QTest::keyClick(controle<QTableView>("DBGridDados"), Qt::Key_Delete);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(ids(adm), (QList<int>{a}));
    EXPECT_EQ(atual(adm), a);
    EXPECT_EQ(texto("LabelReg"), S("1 registro"));
    // One audit row for each of the two confirmed deletions; the refused one left none.
    EXPECT_EQ(auditorias("RELATORIO_XML"), 2);
}

TEST_F(LogXML, LogVazioMostraZeroRegistrosSemExcluir)
{
    abre<TFormRelatorioEnvioXML>();
    EXPECT_EQ(texto("LabelReg"), S("0 registros"));
    // Delete is off for want of a row to remove, not because of the mode, which this test leaves
    // as the fixture sets it.
    EXPECT_FALSE(habilitado("btnExcluir"));
}

} // namespace
