// The rejection of notes issued by others and the documents by NSU, driven by their
// controls against the fake authority over TLS: keys checked, the recipient events
// sent to the national environment (captured and checked against the schema and the
// signature), answers stored, printouts caught at the printer output, exports,
// summaries cleared, the clipboard and the key filter.
#include "FixturaTelasEventos.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "fiscal/UnitNSU.h"
#include "fiscal/UnitRejeicaoNF.h"

#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>

namespace {

// The 44 digits of ChaveA read as state 41, month 2612, CNPJ 11444777000161, model 55, series 001,
// number 000000777, emission type 1, code 12345678 and check digit 1. ChaveB differs in the number
// (778) and the check digit (9), so both share their first four digits and are told apart by their
// last four, 6781 and 6789.
const QString ChaveA = S("41261211444777000161550010000007771123456781");
const QString ChaveB = S("41261211444777000161550010000007781123456789");
// ChaveA with the wrong check digit.
const QString ChaveErrada = S("41261211444777000161550010000007771123456780");

// A key of an issuer whose CNPJ holds letters.
QString chaveComLetras(const char *numero)
{
    // The body is 43 characters long: 25 fixed ones up to the series, the nine of numero, then the
    // emission type and the code. numero must therefore be exactly nine characters, or the fields
    // after it shift and the key is no longer 44 long.
    const QString corpo = S("41261212ABC34501DE3555001") + S(numero) + S("112345678");
    // The check digit is computed over the body with its letters in place, which makes the key
    // valid whatever number the caller picks.
    return corpo + QString::number(ZIDeDFeUtil::Modulo11(corpo));
}

// Keeps the requests of a path in the folder TROVEX_PEDIDOS names, when set, for the
// checks a person runs by hand (xmllint, xmlsec1).
void guardaPedidos(const QList<SefazFalsa::Requisicao> &pedidos, const QString &nome)
{
    // With the variable unset or empty nothing is written, so normal runs leave no files behind.
    const QString pasta = qEnvironmentVariable("TROVEX_PEDIDOS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    for (int i = 0; i < pedidos.size(); ++i) {
        // Files are numbered from 1 in the order of the requests: two requests under
        // "manifestacao" become manifestacao-1.xml and manifestacao-2.xml. A later run overwrites
        // them.
        QFile f(QDir(pasta).filePath(QStringLiteral("%1-%2.xml").arg(nome).arg(i + 1)));
        if (f.open(QIODevice::WriteOnly))
            f.write(pedidos.at(i).corpo);
    }
}

// ---------------------------------------------------------------- rejection

class Rejeicao : public TelasEventos
{
protected:
    TFormRejeicaoNF &abreTela() { return abre<TFormRejeicaoNF>(); }
    // The cast is unchecked and dereferences tela, so abreTela has to run first in the test.
    TFormRejeicaoNF &t() { return static_cast<TFormRejeicaoNF &>(*tela); }
    void adiciona(const QString &chave)
    {
        controle<QLineEdit>("EditChave")->setText(chave);
        clica("btnAdicionarChave");
    }
    int linhas() { return conta(S("SELECT COUNT(*) FROM NF_REJEICAO")); }
    // The column name is spliced into the statement because a column cannot be a bound parameter;
    // the key is bound. The value comes from the database rather than the grid, so it shows what
    // was really stored.
    Valor daChave(const QString &chave, const char *coluna)
    {
        return valor(S("SELECT %1 FROM NF_REJEICAO WHERE CHAVE = :C").arg(QLatin1String(coluna)), {{"C", chave}});
    }
    // Finds the row by its key, then renders the grid and reads one pixel of its CSTAT cell, so
    // what is checked is the colour painted. It relies on the model and the dataset sharing row
    // and column positions. A key that is not listed gives an invalid colour, which equals none of
    // the expected ones.
    QColor corStatus(const QString &chave)
    {
        TMemDataset &d = t().Dados();
        auto *g = controle<QTableView>("DBGridDados");
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, d.indiceColuna(S("CHAVE"))).asString() == chave) {
                // The pixel lies two points inside the corner, away from the cell's border and
                // clear of centred text.
                const QRect c = g->visualRect(g->model()->index(r, d.indiceColuna(S("CSTAT"))));
                return QColor(g->viewport()->grab().toImage().pixel(c.topLeft() + QPoint(2, 2)));
            }
        return QColor();
    }
};

TEST_F(Rejeicao, ChavesInvalidasSaoRecusadas)
{
    abreTela();
    ASSERT_TRUE(Telas::ativa(tela.get()));
    for (const char *b : {"btnTransmitir", "btnImprimir", "btnExportar", "btnExcluir"})
        EXPECT_FALSE(habilitado(b)) << b;
    EXPECT_TRUE(habilitado("btnAdicionarChave"));
    // The four refusals are a wrong check digit, a key one character short, an empty box and a box
    // of blanks; all of them get the same notice.
    for (const QString &chave : {ChaveErrada, ChaveA.left(43), QString(), S("   ")}) {
        SCOPED_TRACE(chave.toStdString());
        controle<QPushButton>("btnTransmitir")->setFocus();
        roteiro->espera(Dialogos::Tipo::Aviso, S("Chave inválida!"));
        adiciona(chave);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(tela->focusWidget(), controle<QLineEdit>("EditChave"));
    }
    EXPECT_EQ(linhas(), 0);
    // A key as people show it (in groups of four) is the key.
    adiciona(S("4126 1211 4447 7700 0161 5500 1000 0007 7711 2345 6781"));
    // The row is looked up by the 44 digits without spaces, the form in which a key is stored.
    // CSTAT 0 marks a rejection that was not sent yet.
    EXPECT_EQ(daChave(ChaveA, "CSTAT").asInteger(), 0);
}

// A key pasted as a document's Id (its family's name in front) is the key, with
// the letters of an alphanumeric CNPJ; leaving the box shows the key alone.
TEST_F(Rejeicao, IdColadoComOPrefixoDaFamiliaEhAChave)
{
    abreTela();
    ASSERT_TRUE(Telas::ativa(tela.get()));
    const QString comLetras = chaveComLetras("000000903");
    auto *caixa = controle<QLineEdit>("EditChave");
    // The box must really have the focus before it can lose it, which is why the window was
    // required to be active above.
    caixa->setFocus();
    caixa->setText(S(" NFe") + comLetras);
    // Moving the focus on is what triggers the clean-up: the leading blank and the NFe prefix go,
    // the letters of the CNPJ stay, and no row is added yet.
    controle<QPushButton>("btnAdicionarChave")->setFocus();
    EXPECT_EQ(caixa->text(), comLetras);
    adiciona(S("NFe") + ChaveA);
    adiciona(S("NFe") + comLetras);
    // Neither prefixed key raised the invalid key notice, nor was one taken for a repetition of
    // the other.
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(daChave(ChaveA, "CSTAT").asInteger(), 0);
    EXPECT_EQ(daChave(comLetras, "CSTAT").asInteger(), 0);
}

TEST_F(Rejeicao, TransmiteUmaVezImprimeExportaENaoExcluiAEnviada)
{
    // The answer has to be in place before the button is pressed, since the request is made during
    // the click.
    respondeNacional(135);
    abreTela();
    adiciona(ChaveA);
    EXPECT_EQ(t().QtdRegistros(), 1);
    EXPECT_EQ(texto("LabelStatus"), S("Status: "));
    for (const char *b : {"btnTransmitir", "btnImprimir", "btnExportar", "btnExcluir"})
        EXPECT_TRUE(habilitado(b)) << b;
    // A repeated key is refused outright here, unlike on the NSU screen, which asks whether to add
    // it again.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Chave já cadastrada"));
    adiciona(ChaveA);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhas(), 1);
    adiciona(ChaveB);
    // The row just added becomes the current one, so ChaveA has to be selected again before
    // transmitting.
    EXPECT_EQ(t().Dados().campo(S("CHAVE")).asString(), ChaveB);

    seleciona(t().Dados(), "CHAVE", Valor(ChaveA), "CHAVE");
    clica("btnTransmitir");
    // The list of dialogs shown keeps growing through the test. Its single entry is the earlier
    // notice of the repeated key, so a successful transmission shows no dialog at all.
    EXPECT_TRUE(roteiro->mostrados().size() == 1) << roteiro->textos().join(u'\n').toStdString();
    EXPECT_EQ(daChave(ChaveA, "CSTAT").asInteger(), 135);
    EXPECT_EQ(daChave(ChaveA, "PROTOCOLO").asString(), S("142260000000901"));
    // Storing the answer reloads the data but keeps the operator on the row that was sent.
    EXPECT_EQ(t().Dados().campo(S("CHAVE")).asString(), ChaveA);
    EXPECT_EQ(texto("LabelStatus"), S("Status: Evento registrado e vinculado a NF-e"));
    const auto rs = aceitos("/ae");
    ASSERT_EQ(rs.size(), 1);
    guardaPedidos(rs, S("rejeicao"));
    // The fields are read from the request as it arrived, so they prove what went over the wire
    // and not merely what the screen meant to send.
    EXPECT_EQ(entre(rs[0].corpo, "cOrgao"), QByteArray("91"));
    EXPECT_EQ(entre(rs[0].corpo, "tpEvento"), QByteArray("210220"));
    EXPECT_EQ(entre(rs[0].corpo, "nSeqEvento"), QByteArray("1"));
    EXPECT_EQ(entre(rs[0].corpo, "chNFe"), ChaveA.toLatin1());
    // The rejection goes to the path /ae alone; a request on /e would mean that the event took the
    // wrong service.
    EXPECT_TRUE(pedidos("/e").isEmpty());

    // A sent row: green status cell, the paler green when selected; sent once only.
    EXPECT_EQ(corStatus(ChaveA), QColor(192, 220, 192));
    // Selecting the other row leaves ChaveA unselected, so the next two checks cover a sent row
    // without selection and an unsent row with it.
    seleciona(t().Dados(), "CHAVE", Valor(ChaveB), "CHAVE");
    EXPECT_EQ(corStatus(ChaveA), QColor(0, 128, 0));
    // An unsent row has no colour of its own when selected: it takes the highlight of the palette,
    // and plain white otherwise.
    EXPECT_EQ(corStatus(ChaveB), controle<QTableView>("DBGridDados")->palette().color(QPalette::Highlight));
    seleciona(t().Dados(), "CHAVE", Valor(ChaveA), "CHAVE");
    EXPECT_EQ(corStatus(ChaveB), QColor(Qt::white));
    roteiro->espera(Dialogos::Tipo::Aviso, S("NF já rejeitada!"));
    clica("btnTransmitir");
    roteiro->espera(Dialogos::Tipo::Aviso, S("Rejeição já enviada!"));
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    // The second click ended in the notice and sent nothing: the count is still the one request of
    // the first click.
    EXPECT_EQ(pedidos("/ae").size(), 1);
    // The refused deletion left both rows in the table.
    EXPECT_EQ(linhas(), 2);

    clica("btnImprimir");
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(textoImpresso().contains(S("142260000000901"))) << textoImpresso().toStdString();
    QTemporaryDir destino;
    roteiro->espera(Dialogos::Tipo::Pasta, S("Selecione o local para exportação..."), true, destino.path());
    clica("btnExportar");
    EXPECT_TRUE(roteiro->cumprido());
    // The name of the exported file is the event type, the key and the sequence number in two
    // digits, here 210220, the 44 digits of ChaveA and 01.
    QFile xml(destino.filePath(S("210220") + ChaveA + S("01-procEventoNFe.xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << QDir(destino.path()).entryList().join(u' ').toStdString();
    // The exported file has to equal the stored XML character for character, since reformatting a
    // signed document can break its signature.
    EXPECT_EQ(QString::fromUtf8(xml.readAll()), daChave(ChaveA, "XML").asString());
    const QStringList pdfs = QDir(destino.path()).entryList({S("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    FerramentasPdf::Guarda(destino.filePath(pdfs.first()), S("evento-rejeicao"));
    // Line breaks in the extracted text depend on the layout, so runs of white space are reduced
    // to single blanks before looking for phrases.
    const QString impresso = FerramentasPdf::Texto(destino.filePath(pdfs.first())).simplified();
    EXPECT_TRUE(impresso.contains(S("142260000000901"))) << impresso.toStdString();
    // The recipient's justification is printed with the event.
    EXPECT_TRUE(impresso.contains(S("Nao reconheco essa compra, erro do fornecedor."))) << impresso.toStdString();
}

TEST_F(Rejeicao, DuplicidadeMantemALinhaRecusaGuardaEExclusaoSemPergunta)
{
    abreTela();
    for (const QString &k : {ChaveA, ChaveB, S("41261211444777000161550010000007791123456786")})
        adiciona(k);
    // The rows are taken by their position in the grid, not by the order of adding, so the test
    // does not depend on how the screen sorts them. The middle one has a neighbour on each side,
    // which the check after the deletion needs.
    const int meio = t().Dados().valor(1, t().Dados().indiceColuna(S("ID"))).asInteger();
    const int primeiro = t().Dados().valor(0, t().Dados().indiceColuna(S("ID"))).asInteger();
    seleciona(t().Dados(), "ID", Valor(meio), "CHAVE");
    const QString chave = t().Dados().campo(S("CHAVE")).asString();

    // The duplicate answer raises two notices in this order, the general error and then the
    // specific one.
    respondeNacional(573);
    roteiro->espera(Dialogos::Tipo::Aviso,
                    S("Ocorreu o seguinte erro ao enviar a rejeição:\rCódigo: 573\rMotivo: Rejeicao: Duplicidade de evento"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Duplicidade de Rejeição!"));
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido());
    // The duplicate leaves no trace in the row: CSTAT stays 0 and no XML is stored, so the
    // rejection still counts as unsent.
    EXPECT_EQ(daChave(chave, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(daChave(chave, "XML").asString().isEmpty());

    // Refused by the authority: stored, still sendable and deletable.
    respondeNacional(494, "Rejeicao: Chave de Acesso inexistente");
    roteiro->espera(Dialogos::Tipo::Aviso, S("Código: 494"));
    clica("btnTransmitir");
    EXPECT_TRUE(roteiro->cumprido());
    // Any other refusal is recorded with its code, which alone does not lock the row: compare 135,
    // after which sending and deleting are both refused.
    EXPECT_EQ(daChave(chave, "CSTAT").asInteger(), 494);
    EXPECT_EQ(texto("LabelStatus"), S("Status: Rejeicao: Chave de Acesso inexistente"));
    EXPECT_TRUE(habilitado("btnTransmitir"));
    // Both attempts reached the authority, the one answered 573 and the one answered 494.
    EXPECT_EQ(aceitos("/ae").size(), 2);

    // No question; the row before it becomes current.
    clica("btnExcluir");
    // Two notices for 573 and one for 494 make three, so the deletion added no dialog.
    EXPECT_TRUE(roteiro->mostrados().size() == 3);
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(t().Dados().campo(S("ID")).asInteger(), primeiro);
}

// ---------------------------------------------------------------- documents by NSU

class NSU : public TelasEventos
{
protected:
    TFormNSU &abreTela() { return abre<TFormNSU>(); }
    TFormNSU &t() { return static_cast<TFormNSU &>(*tela); }
    // Puts a row straight into the table, past the screen and its key checks, and returns the
    // highest ID, that of the row just inserted. Each row gets the same NSU, so tests tell them
    // apart by ID, type and key. The default XML is a mere filler for tests that never read it.
    int nsu(const char *tipo, const QString &chave, bool manifestada, const QString &xml = S("<x/>"),
            const QDate &data = QDate::currentDate())
    {
        executa(S("INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, XML, MANIFESTADA) VALUES (:D, '000000000000001', "
                  ":T, :C, 'Documento localizado', :X, :M)"),
                {{"D", data}, {"T", S(tipo)}, {"C", chave}, {"X", xml}, {"M", manifestada}});
        return conta(S("SELECT MAX(ID) FROM NSUS"));
    }
    // Reads the table and not the grid, so rows hidden by the period or the key filter are listed
    // too. Each row becomes its type, a bar and the first and last four characters of the key in
    // order of insertion: a summary of ChaveA gives "RESUMO NOTA|41266781".
    QStringList linhas()
    {
        TMemDataset d;
        term.dm->Copia(d, S("SELECT TIPO, CHAVE FROM NSUS ORDER BY ID"));
        QStringList r;
        for (d.primeiro(); !d.eof(); d.proximo())
            r << d.campo(S("TIPO")).asString() + u'|' + d.campo(S("CHAVE")).asString().left(4)
                     + d.campo(S("CHAVE")).asString().right(4);
        return r;
    }
    QLineEdit *edit(const char *nome) { return controle<QLineEdit>(nome); }
    // The double click goes to the box around the edit and not to the edit itself, which is
    // disabled at that moment and would not take it.
    void duploClique(const char *caixa)
    {
        QTest::mouseDClick(controle<QGroupBox>(caixa), Qt::LeftButton, {}, QPoint(8, 4));
    }
};

// These buttons act on rows and are disabled while the grid is empty; the list after it holds
// those that work without any row.
const char *const LinhaAcoes[] = {"btnTomarCiencia", "btnReconhecer", "btnCopiarChave", "btnExportarXML",
                                  "btnExportarChaves", "btnImprimir", "btnExcluir"};
const char *const SempreAtivos[] = {"btnBuscarDocumentos", "btnLimpar", "btnAdicionarChave", "btnImportarChaves"};

TEST_F(NSU, BuscaGuardaDocumentosEContadoresE137E656)
{
    // An authorized note supplies a real XML, which the answer below carries as the full document.
    const int nota = autorizada(55);
    const QString completa = col(nota, "CHAVE").asString();
    // One batch holds four documents with NSU 1 to 4 and announces 4 as the last one delivered and
    // 9 as the highest available, so there is still more to fetch.
    sefaz->enfileira("/d", SefazFalsa::Cenario{
                               200, {},
                               retDist(138, "Documento localizado", 4, 9,
                                       docZip(1, "resNFe_v1.01.xsd", resNFe(ChaveA.toLatin1()))
                                           + docZip(2, "resNFe_v1.01.xsd", resNFe(ChaveB.toLatin1()))
                                           + docZip(3, "resEvento_v1.01.xsd", resEvento(ChaveB.toLatin1()))
                                           + docZip(4, "procNFe_v4.00.xsd", col(nota, "XML").asString().toUtf8())),
                               0, false});
    abreTela();
    EXPECT_EQ(t().windowTitle(), term.config->FantasiaEmissor() + S(" - Baixar NFs por NSU"));
    for (const char *b : LinhaAcoes)
        EXPECT_FALSE(habilitado(b)) << b;
    for (const char *b : SempreAtivos)
        EXPECT_TRUE(habilitado(b)) << b;
    EXPECT_EQ(edit("EditUltimaNSU")->text(), S("0"));
    EXPECT_FALSE(edit("EditUltimaNSU")->isEnabled());

    clica("btnBuscarDocumentos");
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(u'\n').toStdString();
    EXPECT_EQ(texto("LabelQTDReg"), S("4 registros"));
    EXPECT_EQ(edit("EditUltimaNSU")->text(), S("4"));
    EXPECT_EQ(edit("EditMaxNSU")->text(), S("9"));
    // The counters are stored with 15 digits, padded with zeros, while the boxes on the screen
    // show them without the padding.
    EXPECT_EQ(valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = 'ULTIMO_NSU'")).asString(), S("000000000000004"));
    EXPECT_EQ(valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = 'MAX_NSU'")).asString(), S("000000000000009"));
    // The rows are stored in NSU order, two note summaries, one event summary and the full note,
    // and the type of each follows from the document received.
    EXPECT_EQ(linhas(), (QStringList{S("RESUMO NOTA|41266781"), S("RESUMO NOTA|41266789"),
                                     S("RESUMO EVENTO|41266789"), S("NOTA COMPLETA|") + completa.left(4) + completa.right(4)}));
    // The newest on top: the full note, whose row takes no event and no deletion.
    EXPECT_EQ(t().Dados().campo(S("TIPO")).asString(), S("NOTA COMPLETA"));
    EXPECT_FALSE(habilitado("btnReconhecer"));
    EXPECT_FALSE(habilitado("btnTomarCiencia"));
    EXPECT_FALSE(habilitado("btnExcluir"));
    EXPECT_EQ(texto("LabelXMotivo"), S("Status: Documento localizado"));
    seleciona(t().Dados(), "CHAVE", Valor(ChaveA), "CHAVE");
    EXPECT_TRUE(habilitado("btnReconhecer"));
    EXPECT_TRUE(habilitado("btnTomarCiencia"));
    EXPECT_TRUE(habilitado("btnExcluir"));

    // 137 changes no row; the counters follow the answer.
    sefaz->enfileira("/d", SefazFalsa::Cenario{200, {}, retDist(137, "Nenhum documento localizado", 9, 9, {}), 0, false});
    // There are two notices: one because no document came, the other because the last NSU and the
    // highest are now both 9.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Não existem XMLs disponíveis."));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Este é o último lote de registros disponíveis para distribuição."));
    clica("btnBuscarDocumentos");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(texto("LabelQTDReg"), S("4 registros"));
    // The counter moves from 4 to 9 although no row was added, so the next fetch does not ask for
    // the same range again.
    EXPECT_EQ(edit("EditUltimaNSU")->text(), S("9"));

    // "Max NSU" stays read-only; "Última NSU" opens for the next fetch only.
    duploClique("GroupBox2");
    EXPECT_FALSE(edit("EditMaxNSU")->isEnabled());
    duploClique("GroupBox1");
    ASSERT_TRUE(edit("EditUltimaNSU")->isEnabled());
    edit("EditUltimaNSU")->setText(S("2"));
    sefaz->enfileira("/d", SefazFalsa::Cenario{
                               200, {}, retDist(656, "Rejeicao: Consumo Indevido (Deve ser aguardado 1 hora)", 9, 9, {}),
                               0, false});
    // The message sets the value typed by the operator, 2, against the one the authority returned,
    // 9.
    roteiro->espera(Dialogos::Tipo::Erro,
                    S("Consumo indevido!\rultNSU utilizado nesta consulta [2] é diferente do ultNSU consultado na Sefaz "
                      "[000000000000009]."));
    clica("btnBuscarDocumentos");
    EXPECT_TRUE(roteiro->cumprido());
    // Even a refused fetch locks the box again and puts the authority's 9 in place of the typed 2.
    EXPECT_FALSE(edit("EditUltimaNSU")->isEnabled());
    EXPECT_EQ(edit("EditUltimaNSU")->text(), S("9"));
    const auto rs = aceitos("/d");
    ASSERT_EQ(rs.size(), 3);
    // The three requests start from 0 with nothing fetched yet, from 4 as left by the first
    // answer, and from the typed 2, each padded to 15 digits.
    EXPECT_EQ(entre(rs[0].corpo, "ultNSU"), QByteArray("000000000000000"));
    EXPECT_EQ(entre(rs[1].corpo, "ultNSU"), QByteArray("000000000000004"));
    EXPECT_EQ(entre(rs[2].corpo, "ultNSU"), QByteArray("000000000000002"));
    EXPECT_EQ(texto("LabelQTDReg"), S("4 registros"));

    // A copy of the database for the checks a person runs by hand (isql-fb).
    if (const QString copia = qEnvironmentVariable("TROVEX_BANCO_NSU"); !copia.isEmpty()) {
        // The screen and the connection are closed first, so that the database file is not in use
        // while it is copied. An older copy is removed because QFile::copy does not overwrite.
        tela.reset();
        term.dm->Desconecta();
        QFile::remove(copia);
        EXPECT_TRUE(QFile::copy(term.pasta.filePath(S("db.fdb")), copia));
    }
}

TEST_F(NSU, CienciaEConfirmacaoVaoAoAmbienteNacionalE573MarcaManifestada)
{
    nsu("RESUMO NOTA", ChaveA, false);
    nsu("RESUMO NOTA", ChaveB, false);
    abreTela();
    seleciona(t().Dados(), "CHAVE", Valor(ChaveA), "CHAVE");
    respondeNacional(135);
    clica("btnTomarCiencia");
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(u'\n').toStdString();
    // The same row stays current after the event, so the checks below are about ChaveA.
    EXPECT_EQ(t().Dados().campo(S("CHAVE")).asString(), ChaveA);
    EXPECT_TRUE(t().Dados().campo(S("MANIFESTADA")).asBoolean());
    // A manifested note takes neither event again from this screen, so both buttons go off
    // together.
    EXPECT_FALSE(habilitado("btnReconhecer"));
    EXPECT_FALSE(habilitado("btnTomarCiencia"));
    EXPECT_EQ(texto("LabelXMotivo"), S("Status: Evento registrado e vinculado a NF-e"));

    seleciona(t().Dados(), "CHAVE", Valor(ChaveB), "CHAVE");
    respondeNacional(573);
    clica("btnReconhecer");
    // Here 573 counts as success: the authority already holds the event, so the row is marked. The
    // rejection screen treats the same code differently and leaves its row unsent.
    EXPECT_TRUE(t().Dados().campo(S("MANIFESTADA")).asBoolean());
    EXPECT_EQ(texto("LabelXMotivo"), S("Status: NF Reconhecida."));

    const auto rs = aceitos("/ae");
    ASSERT_EQ(rs.size(), 2);
    guardaPedidos(rs, S("manifestacao"));
    // The requests come in the order of the clicks: 210210 from btnTomarCiencia, then 210200 from
    // btnReconhecer.
    EXPECT_EQ(entre(rs[0].corpo, "tpEvento"), QByteArray("210210"));
    EXPECT_EQ(entre(rs[1].corpo, "tpEvento"), QByteArray("210200"));
    for (const auto &r : rs) {
        EXPECT_EQ(entre(r.corpo, "cOrgao"), QByteArray("91"));
        EXPECT_EQ(entre(r.corpo, "nSeqEvento"), QByteArray("1"));
    }
}

TEST_F(NSU, ImprimirNotaCompletaSaiComoDANFE)
{
    const int nota = autorizada(55);
    const QString chave = col(nota, "CHAVE").asString();
    nsu("NOTA COMPLETA", chave, true, col(nota, "XML").asString());
    nsu("RESUMO NOTA", ChaveA, false, QString::fromLatin1(resNFe(ChaveA.toLatin1())));
    abreTela();
    seleciona(t().Dados(), "CHAVE", Valor(chave), "CHAVE");
    // Authorizing the note printed its DANFE already, so the checks count from here and not from
    // zero.
    const qsizetype antes = impressos.size(); // the note's own DANFE
    clica("btnImprimir");
    ASSERT_EQ(impressos.size(), antes + 1);
    const QString impresso = textoImpresso();
    EXPECT_TRUE(impresso.contains(S("DANFE"))) << impresso.toStdString();
    // The DANFE prints the key in spaced groups, so blanks are removed before the 44 digits are
    // looked for.
    EXPECT_TRUE(impresso.simplified().remove(u' ').contains(chave)) << impresso.toStdString();
    // A summary has no DANFE.
    seleciona(t().Dados(), "CHAVE", Valor(ChaveA), "CHAVE");
    roteiro->espera(Dialogos::Tipo::Aviso, S("Somente notas completas podem ser impressas!"));
    clica("btnImprimir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(impressos.size(), antes + 1);
}

TEST_F(NSU, LimparResumosMantemNotasCompletasESeusResumos)
{
    const QString chaveC = S("41261211444777000161550010000007791123456786");
    nsu("NOTA COMPLETA", ChaveA, true);
    nsu("RESUMO NOTA", ChaveA, false);
    nsu("RESUMO NOTA", ChaveB, false);
    // The full note of ChaveA protects its note summary only; this event row is deleted all the
    // same.
    nsu("RESUMO EVENTO", ChaveA, true);
    nsu("EVENTO COMPLETO", ChaveB, true);
    nsu("RESUMO NOTA", chaveC, false, S("<x/>"), QDate::currentDate().addDays(-40)); // outside the period
    // A summary whose full note was fetched in another period stays too.
    const QString chaveD = S("41261211444777000161550010000008001123456780");
    nsu("NOTA COMPLETA", chaveD, true, S("<x/>"), QDate::currentDate().addDays(-40));
    nsu("RESUMO NOTA", chaveD, false);
    abreTela();
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja limpar todas os resumos do Periodo?"), false);
    // The first answer is no, and all eight rows must still be there.
    clica("btnLimpar");
    EXPECT_EQ(linhas().size(), 8);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja limpar todas os resumos do Periodo?"), true);
    clica("btnLimpar");
    EXPECT_TRUE(roteiro->cumprido());
    // Five rows stay: the full note of ChaveA and its summary, the old summary of chaveC, and both
    // rows of chaveD. The summary of ChaveB and the two event rows are gone.
    EXPECT_EQ(linhas(), (QStringList{S("NOTA COMPLETA|41266781"), S("RESUMO NOTA|41266781"), S("RESUMO NOTA|41266786"),
                                     S("NOTA COMPLETA|41266780"), S("RESUMO NOTA|41266780")}));
    // Each of the three deletions leaves its own audit record.
    EXPECT_EQ(auditorias("NSUS"), 3);
    // The label counts only the rows of the period shown: of the five left in the table, the two
    // dated 40 days back are not listed.
    EXPECT_EQ(texto("LabelQTDReg"), S("3 registros"));
    EXPECT_TRUE(controle<QTableView>("DBGridDados")->isEnabled());
}

TEST_F(NSU, ExportaXMLsDasNotasCompletasOuChavesComProgresso)
{
    const int nota = autorizada(55);
    const QString chave = col(nota, "CHAVE").asString();
    nsu("RESUMO NOTA", ChaveB, false);
    nsu("NOTA COMPLETA", chave, true, col(nota, "XML").asString());
    TQVBase base(false);
    TQVBase *anterior = Base;
    // The global Base points at a local object from here on. At the end the screen is destroyed
    // first and the pointer restored after it, so that neither the screen nor a later test uses an
    // object that is gone.
    Base = &base;
    abreTela();
    QTemporaryDir xmls, chaves;
    roteiro->espera(Dialogos::Tipo::Pasta, S("Escolha o Local da Exportação"), true, xmls.path());
    clica("btnExportarXML");
    roteiro->espera(Dialogos::Tipo::Pasta, S("Escolha o Local da Exportação"), true, chaves.path());
    clica("btnExportarChaves");
    // Cancelling the choice of folder has to end the export quietly, with the screen enabled
    // again.
    roteiro->espera(Dialogos::Tipo::Pasta, S("Escolha o Local da Exportação"), false);
    clica("btnExportarXML");
    EXPECT_TRUE(roteiro->cumprido());
    // Only the full note yields a file, named by its key; the summary is skipped without a notice.
    EXPECT_EQ(QDir(xmls.path()).entryList(QDir::Files), QStringList{chave + S(".xml")});
    QFile k(chaves.filePath(S("Chaves.txt")));
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    // The key list takes both rows, the newest first as in the grid, and each line, the last
    // included, ends in CR LF.
    EXPECT_EQ(QString::fromUtf8(k.readAll()), chave + S("\r\n") + ChaveB + S("\r\n"));
    // The bar followed the rows and is hidden again; the callback is gone.
    auto *barra = controle<QProgressBar>("Barra");
    EXPECT_EQ(barra->maximum(), 2);
    EXPECT_EQ(barra->value(), 2);
    EXPECT_FALSE(barra->isVisible());
    // A callback left behind could still refer to the screen after it is destroyed.
    EXPECT_FALSE(bool(base.OnProgresso));
    EXPECT_TRUE(tela->isEnabled());
    tela.reset();
    Base = anterior;
}

// The screen leaves the operator's clipboard alone; entering the empty key box takes
// only a valid key from it. The key filter takes the typed text literally.
TEST_F(NSU, AreaDeTransferenciaEFiltroLiteralDaChave)
{
    nsu("RESUMO NOTA", ChaveA, false);
    nsu("RESUMO NOTA", ChaveB, false);
    QClipboard *area = QGuiApplication::clipboard();
    area->setText(S("pedido 123 do fornecedor"));
    abreTela();
    ASSERT_TRUE(Telas::ativa(tela.get()));
    EXPECT_EQ(area->text(), S("pedido 123 do fornecedor"));
    QLineEdit *chave = edit("EditChave");
    // The box must not take the focus on opening, because entering it is what reads the clipboard.
    EXPECT_NE(tela->focusWidget(), chave);
    // The focus goes to the grid first, since a box that already has it would get no new focus
    // event. The short wait lets queued events run before the text is checked.
    auto entra = [&] {
        controle<QTableView>("DBGridDados")->setFocus();
        chave->setFocus();
        QTest::qWait(5);
    };
    entra();
    EXPECT_EQ(chave->text(), QString());
    EXPECT_EQ(t().Dados().quantidade(), 2);
    area->setText(ChaveErrada);
    entra();
    EXPECT_EQ(chave->text(), QString());
    // Spaces around the key and between its groups are dropped, and the key that fills the box
    // filters the grid down to its row.
    area->setText(S(" 4126 1211 4447 7700 0161 5500 1000 0007 7811 2345 6789 "));
    entra();
    EXPECT_EQ(chave->text(), ChaveB);
    EXPECT_EQ(t().Dados().quantidade(), 1);
    EXPECT_EQ(t().Dados().campo(S("CHAVE")).asString(), ChaveB);

    // Quotes and wildcards are plain characters of the text looked for.
    chave->clear();
    EXPECT_EQ(t().Dados().quantidade(), 2);
    // The characters are typed one by one, as an operator would do it, instead of being set as a
    // whole. If the star acted as a wildcard, rows would remain in the grid.
    QTest::keyClicks(chave, S("'*"));
    EXPECT_EQ(t().Dados().quantidade(), 0);
    for (const char *b : {"btnReconhecer", "btnTomarCiencia"})
        EXPECT_FALSE(habilitado(b)) << b;
    chave->clear();
    // The text is found anywhere in the key: 7771 is the end of number 000000777 followed by the
    // emission type 1, while ChaveB has 7781 there.
    QTest::keyClicks(chave, S("7771"));
    EXPECT_EQ(t().Dados().quantidade(), 1);
    EXPECT_EQ(t().Dados().campo(S("CHAVE")).asString(), ChaveA);

    // Copying a key does put it on the clipboard.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Chave ") + ChaveA + S(" copiada para área de transfência."));
    clica("btnCopiarChave");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(area->text(), ChaveA);
}

TEST_F(NSU, ChavesManuaisEImportadasComAPerguntaDaRepetida)
{
    abreTela();
    QLineEdit *chave = edit("EditChave");
    chave->setText(ChaveErrada);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Chave inválida!"));
    clica("btnAdicionarChave");
    EXPECT_TRUE(roteiro->cumprido());
    chave->setText(ChaveA);
    clica("btnAdicionarChave");
    // The box is emptied after a key is accepted, ready for the next one.
    EXPECT_EQ(chave->text(), QString());
    EXPECT_EQ(t().Dados().campo(S("CHAVE")).asString(), ChaveA);
    // A key typed by hand came in no batch, so it gets an NSU of fifteen zeros.
    EXPECT_EQ(t().Dados().campo(S("NSU")).asString(), S("000000000000000"));
    EXPECT_EQ(t().Dados().campo(S("XMOTIVO")).asString(), S("Chave inserida manualmente"));
    EXPECT_FALSE(t().Dados().campo(S("MANIFESTADA")).asBoolean());
    chave->setText(ChaveA);
    // The repetition is the operator's choice; answering no leaves the single row.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Esta CHAVE já esta cadastrada!\rDeseja adicionar mesmo assim?"), false);
    clica("btnAdicionarChave");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhas().size(), 1);

    QFile arq(pasta.filePath(S("chaves.txt")));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    // Of these lines two hold a valid key: ChaveB alone on its line and ChaveA behind the label
    // "chave: ". The empty line, the word, the blanks and the key with the wrong check digit are
    // passed over.
    arq.write(("\r\nlixo\r\n" + ChaveB + "\r\n   \r\n" + ChaveErrada + "\r\nchave: " + ChaveA + "\r\n").toUtf8());
    arq.close();
    roteiro->espera(Dialogos::Tipo::AbrirArquivo, S("Seleciona o Arquivo com as chaves"), true, arq.fileName());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Esta CHAVE já esta cadastrada!"), true);
    clica("btnImportarChaves");
    EXPECT_TRUE(roteiro->cumprido());
    // ChaveA is there twice, once typed and once imported, because this time the question was
    // answered with yes.
    EXPECT_EQ(linhas(), (QStringList{S("RESUMO NOTA|41266781"), S("RESUMO NOTA|41266789"), S("RESUMO NOTA|41266781")}));
    // The imported rows carry a reason of their own, which keeps them apart from the one typed by
    // hand.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM NSUS WHERE XMOTIVO = 'Chave importada manualmente'")), 2);
    EXPECT_EQ(texto("LabelQTDReg"), S("3 registros"));
}

// A file of keys of an issuer whose CNPJ holds letters: each key is imported with
// its letters, as printed or as a document's Id; a letter outside the CNPJ is no key.
TEST_F(NSU, ChavesImportadasGuardamAsLetrasDoCNPJ)
{
    abreTela();
    const auto chaveAlfa = [](const char *numero) {
        const QString corpo = S("41261212ABC34501DE3555001") + S(numero) + S("112345678");
        return corpo + QString::number(ZIDeDFeUtil::Modulo11(corpo));
    };
    const QString primeira = chaveAlfa("000000901");
    const QString segunda = chaveAlfa("000000902");
    // The letter stands in the note number. The check digit is computed with it and the length is
    // right, so only the place of the letter can make the import reject the key.
    const QString foraDoCNPJ = chaveAlfa("00000090A");
    QFile arq(pasta.filePath(S("chaves-alfa.txt")));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    // The first key is cut into 22, 11 and 11 characters with a blank and a dot between them, the
    // second has the NFe prefix, and the third is the one to be left out.
    arq.write((primeira.left(22) + S(" ") + primeira.mid(22, 11) + S(".") + primeira.mid(33) + S("\r\nNFe") + segunda
               + S("\r\n") + foraDoCNPJ + S("\r\n"))
                  .toUtf8());
    arq.close();
    roteiro->espera(Dialogos::Tipo::AbrirArquivo, S("Seleciona o Arquivo com as chaves"), true, arq.fileName());
    clica("btnImportarChaves");
    EXPECT_TRUE(roteiro->cumprido());
    TMemDataset d;
    term.dm->Copia(d, S("SELECT CHAVE FROM NSUS WHERE XMOTIVO = 'Chave importada manualmente' ORDER BY ID"));
    QStringList chaves;
    for (d.primeiro(); !d.eof(); d.proximo())
        chaves << d.campo(S("CHAVE")).asString();
    EXPECT_EQ(chaves, (QStringList{primeira, segunda}));
}

// The key box takes a document's Id as pasted: the family's name in front goes,
// the letters of an alphanumeric CNPJ stay.
TEST_F(NSU, IdColadoNaCaixaComOPrefixoDaFamiliaEhAChave)
{
    abreTela();
    const QString comLetras = chaveComLetras("000000904");
    QLineEdit *chave = edit("EditChave");
    const struct {
        QString colado, chave;
    } casos[] = {{S("NFe") + ChaveA, ChaveA}, {S("NFe") + comLetras + S(" "), comLetras}};
    // Both cases run on the same screen, so the second also shows that the box works again after
    // an addition.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.colado.toStdString());
        chave->setText(c.colado);
        clica("btnAdicionarChave");
        EXPECT_TRUE(roteiro->mostrados().isEmpty());
        EXPECT_EQ(chave->text(), QString());
        EXPECT_EQ(t().Dados().campo(S("CHAVE")).asString(), c.chave);
    }
    EXPECT_EQ(linhas(), (QStringList{S("RESUMO NOTA|41266781"), S("RESUMO NOTA|4126") + comLetras.right(4)}));
}

TEST_F(NSU, ExclusaoAuditadaComPerguntaEANotaCompletaNaoSeExclui)
{
    const int a = nsu("RESUMO NOTA", ChaveA, false);
    const int b = nsu("RESUMO NOTA", ChaveB, false);
    nsu("NOTA COMPLETA", ChaveA, true);
    abreTela();
    // The full note was inserted last, so it is on top and current when the screen opens, and it
    // cannot be deleted.
    EXPECT_FALSE(habilitado("btnExcluir"));
    // Outside the grid the arrows walk its rows.
    QTest::keyClick(edit("EditChave"), Qt::Key_Down);
    // With the newest on top the order is full note, b, a, so one step down from the first row
    // reaches b.
    EXPECT_EQ(t().Dados().campo(S("ID")).asInteger(), b);
    EXPECT_TRUE(habilitado("btnExcluir"));
    QTest::keyClick(edit("EditChave"), Qt::Key_Up);
    EXPECT_EQ(t().Dados().campo(S("TIPO")).asString(), S("NOTA COMPLETA"));
    seleciona(t().Dados(), "ID", Valor(a), "CHAVE");
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o registro selecionado?"), false);
    clica("btnExcluir");
    // Answering no keeps all three rows, and the audit count further down shows that only the
    // confirmed deletion was recorded.
    EXPECT_EQ(linhas().size(), 3);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o registro selecionado?"), true);
    clica("btnExcluir");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhas().size(), 2);
    EXPECT_EQ(auditorias("NSUS"), 1);
    // The deleted row was the last of the grid, so the one above it becomes current.
    EXPECT_EQ(t().Dados().campo(S("ID")).asInteger(), b);
    EXPECT_EQ(texto("LabelQTDReg"), S("2 registros"));
}

} // namespace
