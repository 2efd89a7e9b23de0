// What is done with a stored NF: printing, export, cancellation and correction
// letters with their printouts, number voiding, cloning, deletion and the
// registration of a key, against the fake tax authority over TLS.
#include "FixturaNFGuardada.h"

#include "AjudaComponente.h"
#include "EmissorTeste.h"
#include "AjudaDistribuicao.h"
#include "testutil/pdf/FerramentasPdf.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "peers/SefazFalsa.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "platform/crypt/QVCrypt.h"
#include "app/QVMail.h"
#include "platform/gui/Dialogos.h"
#include "platform/report/Documento.h"
#include "pos/ServicosFiscaisVenda.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "app/QVBase.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QFile>
#include <QRegularExpression>
#include <QSizeF>

namespace {


// ---------------------------------------------------------------- printing and export

TEST_F(NFGuardada, ImpressaoPeloModeloDaNotaGuardada)
{
    // Authorising a note prints it too, so the list of printouts is cleared afterwards; the sizes
    // checked below then count just the prints asked for in this test.
    const int nfe = autorizada(55);
    const int nfce = autorizada(65);
    impressos.clear();
    TFiscal f = fiscal();

    // The receipt of an NF-e is refused; nothing printed.
    f.ID_NF = nfe;
    // The expected dialog is queued before the call that opens it, and cumprido() is asked
    // afterwards whether the queue was used up. The same pattern is used throughout these tests.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Esse modelo não é permitido imprimir em cupom!\rCliente em "
                                                          "\"Imprimir A4\"."));
    f.ImprimirCupom();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(impressos.isEmpty());

    // A4 of the NF-e: the DANFE on an A4 page with the key.
    f.ID_NF = nfe;
    f.ImprimirA4();
    ASSERT_EQ(impressos.size(), 1);
    const QString chave = col(nfe, "CHAVE").asString();
    // The text taken from a PDF can break the key into groups or lines. simplified() turns line
    // breaks into blanks and remove() drops the blanks, so the 44 digits stand together for the
    // search.
    QString texto = textoImpresso().simplified().remove(u' ');
    EXPECT_TRUE(texto.contains(QStringLiteral("DANFE"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(chave)) << texto.toStdString();
    // Page sizes are in points of 1/72 inch: A4 is 210 mm wide, 210 / 25.4 * 72 = 595.3, hence 595
    // with a tolerance of 3.
    EXPECT_NEAR(FerramentasPdf::TamanhoPagina(impressos.last()).width(), 595, 3);

    // The NFC-e on the receipt roll and on A4, through the seam the register uses.
    ConectarServicosFiscaisPrincipal();
    // atuais() gives the services the connection has just installed. They are shared by the whole
    // process, which is why the test installs an empty set once it is done with them.
    ASSERT_TRUE(TServicosFiscaisVenda::atuais().podeImprimir());
    TServicosFiscaisVenda::atuais().ImprimirCupom(nfce);
    ASSERT_EQ(impressos.size(), 2);
    // 300 points are about 106 mm: wide enough for a receipt roll, far below the 595 of an A4
    // page.
    EXPECT_LT(FerramentasPdf::TamanhoPagina(impressos.last()).width(), 300);
    EXPECT_TRUE(textoImpresso().contains(QStringLiteral("NFC-e"))) << textoImpresso().toStdString();
    // The A4 page with the company's logo beside the QR code.
    auto imagens = [](const QString &pdf) {
        bool ok = false;
        // pdfimages -list prints two header lines and then one line per image. trimmed() drops the
        // final line break, which would otherwise count as a line: three lines of output mean one
        // image.
        const QString lista = FerramentasPdf::Executa(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &ok);
        EXPECT_TRUE(ok);
        return int(lista.trimmed().split(u'\n').size()) - 2; // two header lines
    };
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(pasta.filePath(QStringLiteral("logo.png"))));
    // The configuration keeps the path and not the picture, so the file must exist before the
    // print that is to show it.
    term.config->setNF_Local_LogoNFe(pasta.filePath(QStringLiteral("logo.png")));
    TServicosFiscaisVenda::atuais().ImprimirA4(nfce);
    ASSERT_EQ(impressos.size(), 3);
    EXPECT_NEAR(FerramentasPdf::TamanhoPagina(impressos.last()).width(), 595, 3);
    // The QR code may itself be stored as images, so no fixed number is expected. The same note is
    // printed with and without the logo, and the counts must differ by exactly one.
    const int comLogo = imagens(impressos.last());
    term.config->setNF_Local_LogoNFe(QString());
    TServicosFiscaisVenda::atuais().ImprimirA4(nfce);
    ASSERT_EQ(impressos.size(), 4);
    EXPECT_EQ(comLogo, imagens(impressos.last()) + 1);
    // Drops the comparison print without a logo, so that the count is 3 again; the checks below go
    // on from there, to 3 and then 4.
    impressos.removeLast();
    TServicosFiscaisVenda::instalar({});

    // An NF-e row without XML: the warning, no print (it is completed in its editor).
    const int vaziaNFe = nota(55);
    f.ID_NF = vaziaNFe;
    // One warning for the receipt and one for A4. The receipt of an NF-e with XML was refused for
    // its model above; without XML the missing XML is what is told, so that check comes first.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
    f.ImprimirCupom();
    f.ImprimirA4();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(impressos.size(), 3);
    EXPECT_TRUE(col(vaziaNFe, "XML").asString().isEmpty());

    // A pending NFC-e without XML (its building failed at the counter) is built
    // again from its rows when printed: sent, stored authorised and printed.
    const int vazia = nota(65);
    // The two notes authorised at the start have already sent requests to this address, so the new
    // send is measured as a difference.
    const int enviosAntes = int(pedidos("/a").size());
    f.ID_NF = vazia;
    f.ImprimirCupom();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos("/a").size(), enviosAntes + 1);
    // 100 is the authority's status for an authorised note. The stored XML must be the processed
    // form, with the protocol joined to the note, and not just the signed note.
    EXPECT_EQ(col(vazia, "CSTAT").asInteger(), 100) << col(vazia, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(col(vazia, "XML").asString().contains(QStringLiteral("<nfeProc")));
    ASSERT_EQ(impressos.size(), 4);
    EXPECT_LT(FerramentasPdf::TamanhoPagina(impressos.last()).width(), 300);
}

// An NFC-e without XML that the authority settled (its number voided, its use denied)
// is no pending note: a print issues nothing again (no build, no send), says "XML
// ausente!" and leaves the row as it is. A pending one is issued again (above).
TEST_F(NFGuardada, ImpressaoDeNotaDecididaSemXMLNaoEmiteDeNovo)
{
    for (const int cstat : {102, 302}) {
        SCOPED_TRACE(cstat);
        const int id = nota(65);
        // Status, protocol and reason are written straight into the row, with no exchange with the
        // authority. Their fixed values make it visible if the print overwrites them.
        executa(QStringLiteral("UPDATE NF SET CSTAT = :C, NPROT = '142260000001000', XMOTIVO = 'Decidida' WHERE ID = :ID"),
                {{"C", cstat}, {"ID", id}});
        // Counted anew in each pass, so the second status is judged by its own requests and
        // printouts.
        const qsizetype envios = pedidos("/a").size(), impressosAntes = impressos.size();
        TFiscal f = fiscal();
        f.ID_NF = id;
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
        f.ImprimirCupom();
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(pedidos("/a").size(), envios);
        EXPECT_EQ(impressos.size(), impressosAntes);
        // A note issued again would come back with 100 and a new protocol; the old status and
        // protocol show that the row was left alone.
        EXPECT_EQ(col(id, "CSTAT").asInteger(), cstat);
        EXPECT_EQ(col(id, "NPROT").asString(), QStringLiteral("142260000001000"));
        EXPECT_TRUE(col(id, "XML").asString().isEmpty());
    }
}

TEST_F(NFGuardada, ExportacaoComNomesPelaChave)
{
    const int nfe = autorizada(55);
    const int nfce = autorizada(65);
    const QString destino = pasta.filePath(QStringLiteral("exportadas"));
    TFiscal f = fiscal();

    f.ID_NF = nfe;
    // The folder is given here with a final slash, further down without one and then with a
    // backslash. The three forms must lead to the same file names inside the folder.
    f.Local = destino + QLatin1Char('/');
    f.ExportarNF();
    const QString chave = col(nfe, "CHAVE").asString();
    // The caller sets just the ID and the folder; the export loads the key from the row into the
    // object, and the file names are built from it.
    EXPECT_EQ(f.CHAVE, chave);
    // Exactly the key + ".xml" (no "-nfe"), holding the stored document.
    QFile xml(QDir(destino).filePath(chave + QStringLiteral(".xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << xml.fileName().toStdString();
    const QString gravado = QString::fromUtf8(xml.readAll());
    EXPECT_TRUE(gravado.contains(QStringLiteral("<nfeProc")));
    // The signature value is unique to the signed document, so finding it in the file shows that
    // this note was written and not just some well-formed XML.
    EXPECT_TRUE(gravado.contains(entre(col(nfe, "XML").asString().toUtf8(), "SignatureValue")));
    const QString pdfNFe = QDir(destino).filePath(chave + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFile::exists(pdfNFe));
    EXPECT_NEAR(FerramentasPdf::TamanhoPagina(pdfNFe).width(), 595, 3);

    // One NFC-e alone goes out on the receipt roll; by month and client on A4.
    const QString chaveNFCe = col(nfce, "CHAVE").asString();
    // The object still holds the fields of the NF-e; they are cleared so that nothing of the first
    // export can slip into the second.
    f.LimparCampos();
    f.ID_NF = nfce;
    f.Local = destino;
    f.ExportarNF();
    const QString pdfRolo = QDir(destino).filePath(chaveNFCe + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFile::exists(pdfRolo));
    EXPECT_LT(FerramentasPdf::TamanhoPagina(pdfRolo).width(), 300);

    // Another client's NFC-e and one without XML in the same month.
    executa(QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, RAZAO, UF, ATIVO) VALUES (9, 'OUTRO', 'SC', TRUE)"));
    // The row just inserted has the highest ID, since nothing else adds clients meanwhile.
    const int outroCliente = valor(QStringLiteral("SELECT MAX(ID) FROM CLIENTES")).asInteger();
    const int outra = autorizada(65);
    // The client is changed after the authorisation, so this note has its full XML and differs
    // from the first in its owner. Its absence from the folder of client 1 can then come from the
    // client filter alone.
    executa(QStringLiteral("UPDATE NF SET ID_CLIENTE = :C WHERE ID = :ID"), {{"C", outroCliente}, {"ID", outra}});
    const int semXml = nota(65);
    Q_UNUSED(semXml)

    QList<std::tuple<int, int, QString>> progresso;
    // Progress is reported through the global Base, so a local object whose callback records the
    // calls takes its place. The previous pointer is put back before the object goes out of scope.
    TQVBase base(false);
    TQVBase *anterior = Base;
    Base = &base;
    base.OnProgresso = [&](int m, int p, const QString &t) { progresso.append({m, p, t}); };
    // The month comes from the row itself, so the test does not depend on the day it runs.
    const QDate mes = col(nfce, "DATA_EMISSAO").asDate();
    const QString porCliente = pasta.filePath(QStringLiteral("cliente1"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
    // The second argument is the client's ID: 1 exports that client's notes, and 0 further down
    // exports those of all clients. The note without XML belongs to client 1, hence the warning in
    // this run too.
    f.ExportarNFsCliente(65, 1, mes, porCliente + QStringLiteral("\\"));
    EXPECT_TRUE(QFile::exists(QDir(porCliente).filePath(chaveNFCe + QStringLiteral(".xml"))));
    EXPECT_FALSE(QFile::exists(QDir(porCliente).filePath(col(outra, "CHAVE").asString() + QStringLiteral(".xml"))));
    const QString pdfA4 = QDir(porCliente).filePath(chaveNFCe + QStringLiteral(".pdf"));
    const QStringList pdfs = QDir(porCliente).entryList({QStringLiteral("*.pdf")});
    // The PDF is looked up by its extension, and there must be exactly one. A second would mean
    // that the other client's note, or the one without XML, had been printed too.
    ASSERT_EQ(pdfs.size(), 1) << pdfs.join(u' ').toStdString();
    EXPECT_NEAR(FerramentasPdf::TamanhoPagina(QDir(porCliente).filePath(pdfs.first())).width(), 595, 3);
    Q_UNUSED(pdfA4)
    EXPECT_TRUE(roteiro->cumprido());
    // Every client: three NFC-e of the month, the one without XML warned and skipped.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
    progresso.clear();
    const QString todas = pasta.filePath(QStringLiteral("todas"));
    f.ExportarNFsCliente(65, 0, mes, todas);
    EXPECT_TRUE(roteiro->cumprido());
    // Two XML files for three notes: the warning about the one without XML does not stop the run,
    // nor does it leave an empty file.
    EXPECT_EQ(QDir(todas).entryList({QStringLiteral("*.xml")}).size(), 2);
    ASSERT_EQ(progresso.size(), 3);
    // Each call carries the total, the position and a key. The total of 3 includes the note
    // without XML, but no call reaches position 3: the run starts at 0 with no key and goes to 1
    // and 2 with the keys of the two exported notes.
    EXPECT_EQ(progresso[0], std::make_tuple(3, 0, QString()));
    EXPECT_EQ(progresso[1], std::make_tuple(3, 1, chaveNFCe));
    EXPECT_EQ(progresso[2], std::make_tuple(3, 2, col(outra, "CHAVE").asString()));
    Base = anterior;

    // Nothing of another month.
    f.ExportarNFsCliente(65, 0, mes.addMonths(-1), pasta.filePath(QStringLiteral("vazia")));
    // Listing a folder that does not exist gives an empty list, so this holds whether or not the
    // export created it.
    EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("vazia"))).entryList(QDir::Files).isEmpty());

    // A row without XML writes nothing.
    f.LimparCampos();
    f.ID_NF = nota(55);
    f.Local = pasta.filePath(QStringLiteral("nada"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
    f.ExportarNF();
    EXPECT_TRUE(roteiro->cumprido());
    // Passes when the folder was not created and also when it was created but stayed empty; just a
    // file in it fails.
    EXPECT_FALSE(QDir(f.Local).exists() && !QDir(f.Local).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------------- cancellation

TEST_F(NFGuardada, CancelamentoGuardaOEventoEImprime)
{
    // The fake authority's answer to events is set before any is sent: 135 accepts the event, 573
    // further down refuses it.
    registraEventos(135);
    const int id = autorizada(65);
    TFiscal f = fiscal();

    // The dialog cancelled: nothing sent, nothing stored.
    f.ID_NF = id;
    // The last argument false closes the dialog without confirming. The text given is just a part
    // of the prompt.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("justificativa"), false);
    f.CancelarNF();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(pedidos("/e").isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS")), 0);
    // A reprint before any event exists serves as the control: without it, the word CANCELADA
    // found later could not be put down to the stored event.
    impressos.clear();
    f.ImprimirCupom();
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_FALSE(textoImpresso().contains(QStringLiteral("CANCELADA"))) << textoImpresso().toStdString();

    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("justificativa"), true,
                    QStringLiteral("Cliente desistiu da compra no caixa"));
    f.CancelarNF();
    EXPECT_TRUE(roteiro->cumprido());
    const auto rs = pedidos("/e");
    // Exactly one request in total, which also confirms that the dismissed dialog sent nothing.
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs.first().falha.isEmpty()) << rs.first().falha.toStdString();
    const QByteArray corpo = rs.first().corpo;
    // 110111 is the event code of a cancellation; a correction letter has 110110.
    EXPECT_EQ(entre(corpo, "tpEvento"), QByteArray("110111"));
    EXPECT_EQ(entre(corpo, "chNFe"), col(id, "CHAVE").asString().toLatin1());
    // This is the protocol of the note's authorisation, ending in 123, which the event must quote.
    // The event gets a protocol of its own, ending in 901, and that one is looked for in the
    // stored XML and on the printout.
    EXPECT_EQ(entre(corpo, "nProt"), QByteArray("142260000000123"));
    EXPECT_EQ(entre(corpo, "xJust"), QByteArray("Cliente desistiu da compra no caixa"));
    EXPECT_EQ(entre(corpo, "nSeqEvento"), QByteArray("1"));

    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}), 1);
    // The stored XML is the processed event, the request joined with the authority's answer. The
    // printout below is made from this text alone.
    const QString xml = valor(QStringLiteral("SELECT XML FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<procEventoNFe"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>142260000000901</nProt>")));
    // The NF itself moves to 101 only by the query that follows.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);

    // Its printout.
    impressos.clear(); // the authorised note was printed when it was sent
    f.ImprimirEvento(xml);
    ASSERT_EQ(impressos.size(), 1);
    FerramentasPdf::Guarda(impressos.last(), QStringLiteral("evento-cancelamento.pdf"));
    const QString texto = textoImpresso();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cancelamento"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente desistiu da compra no caixa"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("142260000000901"))) << texto.toStdString();
    // The conditions of use belong to correction letters; both kinds of event go through similar
    // printouts, so their absence shows that the right parts were chosen.
    EXPECT_FALSE(texto.contains(QStringLiteral("CONDIÇÕES DE USO")));

    // The note reprinted while its row still says authorised: the stored event tells
    // it is cancelled.
    f.ImprimirCupom();
    ASSERT_EQ(impressos.size(), 2);
    EXPECT_TRUE(textoImpresso().contains(QStringLiteral("NFC-e CANCELADA"))) << textoImpresso().toStdString();

    // A refused event is told with its code and reason and leaves no event row.
    registraEventos(573);
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("justificativa"), true,
                    QStringLiteral("Cliente desistiu da compra no caixa"));
    // The answer's code and reason are put into the message word for word, separated by carriage
    // returns, so the expected text must have them too.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: "
                                                          "573\rMotivo: Rejeicao: Duplicidade de evento"));
    f.CancelarNF();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}), 1);
    // The count alone would miss a replaced row; comparing the XML shows that the accepted event
    // is still the one stored.
    EXPECT_EQ(valor(QStringLiteral("SELECT XML FROM NF_EVENTOS WHERE ID_NF = :ID"), {{"ID", id}}).asString(), xml);

    // An NF without XML.
    f.ID_NF = nota(65);
    // The justification is asked for before the XML is looked at, so two dialogs appear, in this
    // order.
    roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("justificativa"), true);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
    f.CancelarNF();
    EXPECT_TRUE(roteiro->cumprido());
    // The list of requests keeps growing during the test: one accepted event, one refused, and
    // none for the note without XML.
    EXPECT_EQ(pedidos("/e").size(), 2);
}

// ---------------------------------------------------------------- correction letters

TEST_F(NFGuardada, CartasDeCorrecaoSequenciaEnvioImpressaoEExportacao)
{
    registraEventos(135);
    const int id = autorizada(55);
    const QString chave = col(id, "CHAVE").asString();
    TFiscal f = fiscal();

    // Sequence = maximum + 1, also after a letter from the middle was deleted.
    QList<int> cartas;
    // Inserting leaves the new row's ID in f.ID, and it is collected there. The blanks around the
    // text are put in on purpose: the stored text must come back without them.
    for (int i = 0; i < 3; ++i) {
        f.ID_NF = id;
        f.XCORRECAO = QStringLiteral("  Correcao numero %1 do endereco  ").arg(i + 1);
        f.InserirCartaCorrecao();
        cartas << f.ID;
    }
    // Sequences 1, 2 and 3 exist and number 2 goes. Maximum plus one gives 4, whereas counting the
    // rows would give 3 again and clash with the third letter, and the authority refuses a
    // repeated sequence.
    f.ID = cartas[1];
    f.ExcluirCartaCorrecao();
    f.ID_NF = id;
    f.XCORRECAO = QStringLiteral("Quarta carta");
    f.InserirCartaCorrecao();
    cartas << f.ID;
    EXPECT_EQ(col(cartas[0], "SEQUENCIA", "NF_CARTA_CORRECAO").asInteger(), 1);
    EXPECT_EQ(col(cartas[2], "SEQUENCIA", "NF_CARTA_CORRECAO").asInteger(), 3);
    EXPECT_EQ(col(cartas[3], "SEQUENCIA", "NF_CARTA_CORRECAO").asInteger(), 4);
    EXPECT_EQ(col(cartas[0], "XCORRECAO", "NF_CARTA_CORRECAO").asString(), QStringLiteral("Correcao numero 1 do endereco"));
    // Status 0 marks a letter that has not been sent; the answer to the sending replaces it.
    EXPECT_EQ(col(cartas[3], "CSTAT", "NF_CARTA_CORRECAO").asInteger(), 0);
    f.ID = cartas[3];
    f.XCORRECAO = QStringLiteral("Quarta carta, corrigida");
    f.EditarCartaCorrecao();
    EXPECT_EQ(col(cartas[3], "XCORRECAO", "NF_CARTA_CORRECAO").asString(), QStringLiteral("Quarta carta, corrigida"));

    TMemDataset lista;
    f.ID_NF = id;
    f.ListarCartasCorrecao(lista);
    // Four inserted less one deleted. The list starts with the lowest sequence and carries the key
    // of the note beside each letter's own columns.
    ASSERT_EQ(lista.quantidade(), 3);
    lista.primeiro();
    EXPECT_EQ(lista.campo(QStringLiteral("ID")).asInteger(), cartas[0]);
    EXPECT_EQ(lista.campo(QStringLiteral("CHAVE")).asString(), chave);

    // 14 characters between blanks: refused, nothing sent; 15 characters go.
    f.ID = cartas[2];
    f.CHAVE = chave;
    f.NSEQ_EVENTO = 3;
    // "Avenida Brasil" has 7 + 1 + 6 = 14 characters: the blank inside counts, the three at each
    // end do not. With the 5 added it has 15, the smallest length accepted.
    f.XCORRECAO = QStringLiteral("   Avenida Brasil   ");
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("É necessário ao mesnos 15 caracteres no texto de correção!"));
    EXPECT_FALSE(f.EnviarCartaCorrecao());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(pedidos("/e").isEmpty());
    f.XCORRECAO = QStringLiteral("   Avenida Brasil5   ");
    EXPECT_TRUE(f.EnviarCartaCorrecao());
    const auto rs = pedidos("/e");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs.first().falha.isEmpty()) << rs.first().falha.toStdString();
    EXPECT_EQ(entre(rs.first().corpo, "tpEvento"), QByteArray("110110"));
    EXPECT_EQ(entre(rs.first().corpo, "nSeqEvento"), QByteArray("3"));
    // The letter's row ID serves as the batch number, which ties a request to its row.
    EXPECT_EQ(entre(rs.first().corpo, "idLote"), QByteArray::number(cartas[2]));
    EXPECT_EQ(entre(rs.first().corpo, "xCorrecao"), QByteArray("Avenida Brasil5"));
    EXPECT_EQ(entre(rs.first().corpo, "CNPJ"), QByteArray("11222333000181"));
    // The answer is written to the letter's row and not to the note's: status, the event's
    // protocol and the processed XML.
    EXPECT_EQ(col(cartas[2], "CSTAT", "NF_CARTA_CORRECAO").asInteger(), 135);
    EXPECT_EQ(col(cartas[2], "NPROT", "NF_CARTA_CORRECAO").asString(), QStringLiteral("142260000000901"));
    const QString xml = col(cartas[2], "XML", "NF_CARTA_CORRECAO").asString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<procEventoNFe")));

    // Its printout: the correction and the conditions of use.
    impressos.clear(); // the authorised note was printed when it was sent
    f.ImprimirCartaCorrecao(xml);
    ASSERT_EQ(impressos.size(), 1);
    FerramentasPdf::Guarda(impressos.last(), QStringLiteral("evento-cce.pdf"));
    const QString texto = textoImpresso();
    EXPECT_TRUE(texto.contains(QStringLiteral("Carta de Corre"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Avenida Brasil5")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CONDIÇÕES DE USO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CORREÇÃO")));

    // The export: "110110" + key + "03" for sequence 3, the PDF beside it.
    const QString destino = pasta.filePath(QStringLiteral("cce"));
    // The final backslash must be taken as a folder separator on every platform and not become
    // part of a file name.
    f.ExportarCartaCorrecao(xml, destino + QStringLiteral("\\"));
    const QString base = QStringLiteral("110110") + chave + QStringLiteral("03-procEventoNFe");
    QFile arq(QDir(destino).filePath(base + QStringLiteral(".xml")));
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly)) << arq.fileName().toStdString();
    // The file must equal the stored text character for character, since any change to a signed
    // document breaks its signature.
    EXPECT_EQ(QString::fromUtf8(arq.readAll()), xml);
    EXPECT_TRUE(QFile::exists(QDir(destino).filePath(base + QStringLiteral(".pdf"))));

    // A key that is no key names no file.
    f.CHAVE = QStringLiteral("../../../../tmp/trovex-") + chave.left(20);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("inválida"));
    f.ExportarCartaCorrecao(xml, pasta.filePath(QStringLiteral("fora")));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("fora"))).exists());

    // A refused letter keeps the authority's status and reason, and no XML.
    registraEventos(573);
    f.ID = cartas[3];
    f.CHAVE = chave;
    f.NSEQ_EVENTO = 4;
    f.XCORRECAO = QStringLiteral("Quarta carta, corrigida");
    // True means here that the authority answered and the answer was stored, not that it accepted
    // the letter. A caller has to read CSTAT to tell 135 from 573.
    EXPECT_TRUE(f.EnviarCartaCorrecao());
    EXPECT_EQ(col(cartas[3], "CSTAT", "NF_CARTA_CORRECAO").asInteger(), 573);
    EXPECT_EQ(col(cartas[3], "XMOTIVO", "NF_CARTA_CORRECAO").asString(), QStringLiteral("Rejeicao: Duplicidade de evento"));
    EXPECT_TRUE(col(cartas[3], "XML", "NF_CARTA_CORRECAO").asString().isEmpty());

    // A letter not yet sent has no XML to print.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML ausente!"));
    f.ImprimirCartaCorrecao(col(cartas[0], "XML", "NF_CARTA_CORRECAO").asString());
    EXPECT_TRUE(roteiro->cumprido());
    // Still the single printout of the accepted letter: neither the empty XML nor the PDF made by
    // the export adds to this list.
    EXPECT_EQ(impressos.size(), 1);
}

TEST_F(NFGuardada, CartaDeCorrecaoPorEmailAoEmitenteUmaVezQuandoOClienteTemOMesmoEndereco)
{
    const TlsLocal &tls = TlsLocal::compartilhado();
    // A local mail server that asks for this account and speaks TLS with the local test
    // authority's certificate. The client has to be given the same authority, or it would have no
    // reason to accept the connection.
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
    QVCrypt::setContaEmail({QStringLiteral("envio@trovex.test"), QStringLiteral("envio@trovex.test"),
                            QStringLiteral("senha-da-conta"), QStringLiteral("127.0.0.1"), QString::number(smtp.porta())});
    TQVMail::setCaBundlePadrao(tls.ca);
    term.config->setEmailEmissor(QStringLiteral("loja@trovex.test"));

    registraEventos(135);
    const int id = autorizada(55);
    // The client's address is the issuer's in other letters and with blanks around it. Recipients
    // must be compared without regard to either, or the same mailbox would get the mail twice.
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = ' LOJA@trovex.test ' WHERE ID = 1"));
    TFiscal f = fiscal();
    f.ID_NF = id;
    f.XCORRECAO = QStringLiteral("Endereco de entrega: Rua das Flores, 10");
    f.InserirCartaCorrecao();
    f.CHAVE = col(id, "CHAVE").asString();
    // The mail attaches the processed XML, which exists just after a successful sending, so the
    // letter has to go to the authority first.
    ASSERT_TRUE(f.EnviarCartaCorrecao());

    f.EnviarEmailCartaCorrecao();
    const auto msgs = smtp.mensagens();
    // The account and the certificate bundle are settings of the whole process. They are reset as
    // soon as the messages are collected, before the checks on them can end the test.
    QVCrypt::setContaEmail({});
    TQVMail::setCaBundlePadrao({});
    ASSERT_EQ(msgs.size(), 1) << smtp.erros().toStdString();
    const QJsonArray para = msgs.first().value(QStringLiteral("rcpt_tos")).toArray();
    // One message with one recipient: both are checked, as two mails or one mail addressed twice
    // would each be wrong.
    ASSERT_EQ(para.size(), 1);
    EXPECT_EQ(para.first().toString(), QStringLiteral("loja@trovex.test"));
    const QJsonArray anexos = msgs.first().value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(anexos.size(), 2);
    // The attachments have the same names as the exported files: event code, key and the sequence
    // in two digits, here 01 for the note's first letter.
    const QString base = QStringLiteral("110110") + f.CHAVE + QStringLiteral("01-procEventoNFe");
    EXPECT_EQ(anexos[0].toObject().value(QStringLiteral("filename")).toString(), base + QStringLiteral(".pdf"));
    EXPECT_EQ(anexos[1].toObject().value(QStringLiteral("filename")).toString(), base + QStringLiteral(".xml"));
    // Attachments arrive in base64; decoded, the XML must match the stored one exactly.
    const QByteArray xml = QByteArray::fromBase64(anexos[1].toObject().value(QStringLiteral("data")).toString().toLatin1());
    EXPECT_EQ(QString::fromUtf8(xml), col(f.ID, "XML", "NF_CARTA_CORRECAO").asString());
    // The files were made in the documents' temporary folder.
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("docs/Temp/")) + base + QStringLiteral(".pdf")));
}

// ---------------------------------------------------------------- number voiding

TEST_F(NFGuardada, InutilizacaoSoMarcaOQueAAutoridadeConfirma)
{
    // One answer of the authority and what has to follow from it. The protocol and reason are
    // compared just when inutiliza is true, so the refused cases leave them empty.
    struct Caso {
        const char *nome;
        SefazFalsa::Cenario resposta;
        bool inutiliza;
        const char *nprot;
        const char *motivo;
    };
    // Wraps a return message in an HTTP 200 answer; the last case sets its HTTP status itself.
    const auto r = [](const QByteArray &ret) { return SefazFalsa::Cenario{200, {}, ret, 0, false}; };
    // 102 is the plain success. 563 says the range was voided before, which also counts as
    // success: the protocol is cut out of the bracketed part of the reason, giving
    // 142260000000999, and a fixed text replaces the reason. 241 and an HTTP failure confirm
    // nothing.
    const Caso casos[] = {
        {"102", r(retInut(102, "Inutilizacao de numero homologado")), true, "142260000001000",
         "Inutilizacao de numero homologado"},
        {"563", r(retInut(563, "Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa [nProt:142260000000999]")),
         true, "142260000000999", "Numeração Inutilizada!"},
        {"241", r(retInut(241, "Rejeicao: Um numero da faixa ja foi utilizado")), false, "", ""},
        {"HTTP 500", SefazFalsa::Cenario{500, "falhou", {}, 0, false}, false, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The fake is cleared in each pass, so the single request expected below belongs to the
        // case at hand.
        sefaz->limpa();
        sefaz->responde("/i", c.resposta);
        const int v = venda();
        const int id = nota(55, C("10"), v);
        // The note starts as rejected, with a reason of its own. Both values differ from every
        // expected result, so a change as well as the lack of one can be seen.
        executa(QStringLiteral("UPDATE NF SET CSTAT = 225, XMOTIVO = 'Rejeicao: Falha no Schema' WHERE ID = :ID"),
                {{"ID", id}});
        if (!c.inutiliza)
            roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível inutilizar a numeração da NF!"));
        TFiscal f = fiscal();
        f.ID_NF = id;
        // The return value tells whether the number is void now, and not just whether the
        // authority answered.
        EXPECT_EQ(f.InutilizarNF(), c.inutiliza);
        EXPECT_TRUE(roteiro->cumprido());
        const auto rs = pedidos("/i");
        ASSERT_EQ(rs.size(), 1);
        EXPECT_TRUE(rs.first().falha.isEmpty()) << rs.first().falha.toStdString();
        // One number voided: the NF's own, of its model and series.
        const QByteArray numero = col(id, "NNF").asString().toLatin1();
        // The request names a range; first and last are the same number, so no neighbouring number
        // can be lost.
        EXPECT_EQ(entre(rs.first().corpo, "nNFIni"), numero);
        EXPECT_EQ(entre(rs.first().corpo, "nNFFin"), numero);
        EXPECT_EQ(entre(rs.first().corpo, "mod"), QByteArray("55"));
        EXPECT_EQ(entre(rs.first().corpo, "xJust"),
                  QByteArray("Erro na autorizacao, a nota sera re-transmitida com outra numeracao."));
        if (c.inutiliza) {
            // 563 is stored as 102 as well, so the rest of the program knows a single status for a
            // voided number.
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 102);
            EXPECT_EQ(col(id, "NPROT").asString(), QString::fromLatin1(c.nprot));
            EXPECT_EQ(col(id, "XMOTIVO").asString(), QString::fromUtf8(c.motivo));
            // The sale is let go, so that it can be issued again under another number, as the
            // justification sent above announces.
            EXPECT_TRUE(col(id, "ID_VENDA").ehNulo());
        } else {
            // Nothing changes: status, reason and the sale stay.
            EXPECT_EQ(col(id, "CSTAT").asInteger(), 225);
            EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Rejeicao: Falha no Schema"));
            // The link to the sale must survive a failure: the number is not void, and the note
            // still stands for that sale.
            EXPECT_EQ(col(id, "ID_VENDA").asInteger(), v);
        }
    }
}

TEST_F(NFGuardada, InutilizacaoSemAutoridadeNaoMudaNada)
{
    // The service is down (nobody listens): reported, nothing changes.
    QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[NFe_SC_H]\r\nNfeInutilizacao_4.00=https://127.0.0.1:1/i\r\n");
    // Closing writes the buffered text to disk; it has to happen before the voiding reads the
    // address.
    f.close();
    const int v = venda();
    const int id = nota(55, C("10"), v);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível inutilizar a numeração da NF!"));
    TFiscal fi = fiscal();
    fi.ID_NF = id;
    EXPECT_FALSE(fi.InutilizarNF());
    EXPECT_TRUE(roteiro->cumprido());
    // The new note still has its initial status 0: without an answer there is nothing to record.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    EXPECT_EQ(col(id, "ID_VENDA").asInteger(), v);
}

// ---------------------------------------------------------------- cloning, deletion

TEST_F(NFGuardada, CloneCopiaLinhasLateraisEItensMasNaoDuplicatas)
{
    // The note comes with one item of its own. With the two added below it has three, the number
    // expected in the clone.
    const int origem = nota(55);
    const int itemComb = item(origem, QStringLiteral("002"), C("5"));
    item(origem, QStringLiteral("003"), C("7"));
    {
        // Fuel with one origin, IPI on the first item.
        TFiscal f = fiscal();
        // Fuel data hangs on the item and not on the note, so the item's ID is the one that counts
        // here.
        f.ID_Item = itemComb;
        f.CPRODANP = 320102001;
        f.DESCANP = QStringLiteral("GASOLINA C COMUM");
        f.UFCONS = QStringLiteral("SC");
        f.SalvarCombustivel();
        f.LimparCampos();
        // Clearing the fields has wiped the item's ID too; without setting it again the origin
        // would have no item to belong to.
        f.ID_Item = itemComb;
        f.INDIMPORT = 0;
        f.CUFORIG = 42;
        f.PORIG = C("100");
        f.InserirOrigemCombustivel();
    }
    // The lowest ID is the item the note was created with, as the other two were added later. It
    // gets IPI values that the others lack, so the copy can be checked on the right item.
    const int primeiro = valor(QStringLiteral("SELECT MIN(ID) FROM NF_ITENS WHERE ID_NF = :ID"), {{"ID", origem}}).asInteger();
    executa(QStringLiteral("UPDATE NF_ITENS SET IPI_CST = 50, IPI_PORCENT = 5, IPI_BASE = 10, IPI_VALOR = 0.5 WHERE ID = :ID"),
            {{"ID", primeiro}});
    // Two addresses of different types, so a copy that took just one per note would be noticed.
    for (int tipo : {0, 1})
        executa(QStringLiteral("INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, XNOME, XLGR, NRO, XBAIRRO, CMUN, XMUN, UF) "
                               "VALUES (:ID, :T, '52998224725', 'LOCAL', 'RUA A', '1', 'CENTRO', 4205407, 'FLORIANOPOLIS', 'SC')"),
                {{"ID", origem}, {"T", tipo}});
    executa(QStringLiteral("INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME) VALUES (:ID, 1, '11444777000161', 'TRANSP')"),
            {{"ID", origem}});
    executa(QStringLiteral("INSERT INTO NF_REBOQUE (ID_NF, UF, PLACA, RNTC) VALUES (:ID, 'SC', 'ABC1D23', '123')"), {{"ID", origem}});
    executa(QStringLiteral("INSERT INTO NF_VOLUMES (ID_NF, QVOL, ESP, PESOL, PESOB) VALUES (:ID, 2, 'CAIXA', 1.5, 2.25)"),
            {{"ID", origem}});
    executa(QStringLiteral("INSERT INTO NF_REF (ID_NF, CHAVE) VALUES (:ID, '42261211222333000181550010000000011000000012')"),
            {{"ID", origem}});
    // The source needs an instalment of its own: without this row, finding none in the clone would
    // prove nothing.
    executa(QStringLiteral("INSERT INTO NF_DUPLICATAS (ID_NF, NDUP, DVENC, VDUP) VALUES (:ID, '001', '2027-01-12', 10)"),
            {{"ID", origem}});
    // The source is made to look authorised. The clone must start without status, key, protocol
    // and XML, while the additional text and the freight mode have to come along.
    executa(QStringLiteral("UPDATE NF SET CSTAT = 100, CHAVE = '42261211222333000181550010000001201000000019', "
                           "NPROT = '142260000000123', XML = '<nfeProc/>', INFCPL = 'PEDIDO 77', MODFRETE = 1 WHERE ID = :ID"),
            {{"ID", origem}});

    term.config->setSerieNotaFiscal55(1);
    // Sets the next number, 120: the clone takes it and the configuration moves on to 121.
    term.config->setNumeroNotaFiscal55(120);
    TFiscal f = fiscal();
    f.ID_NF = origem;
    f.Modelo = 55;
    ASSERT_TRUE(f.ClonarNF());
    // After cloning, the object points to the new note, so the source's ID has to be kept apart.
    const int clone = f.ID_NF;
    ASSERT_NE(clone, origem);
    EXPECT_EQ(col(clone, "SERIE").asString(), QStringLiteral("1"));
    EXPECT_EQ(col(clone, "NNF").asString(), QStringLiteral("120"));
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), 121);
    EXPECT_EQ(col(clone, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(col(clone, "CHAVE").asString().isEmpty());
    EXPECT_TRUE(col(clone, "NPROT").asString().isEmpty());
    EXPECT_TRUE(col(clone, "XML").asString().isEmpty());
    EXPECT_TRUE(col(clone, "ID_VENDA").ehNulo());
    EXPECT_EQ(col(clone, "INFCPL").asString(), QStringLiteral("PEDIDO 77"));
    EXPECT_EQ(col(clone, "MODFRETE").asInteger(), 1);
    // The random code has eight digits with the first not zero: the smallest value that passes is
    // 10000000.
    EXPECT_GT(col(clone, "CNF").asInteger(), 9999999);

    auto porNF = [&](const char *tabela, int nf) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_NF = :ID").arg(QLatin1String(tabela)), {{"ID", nf}});
    };
    // Counts are compared with the source instead of fixed numbers, so rows the note brought with
    // it, such as its payments, are covered too. The fixed counts after this guard against both
    // sides being empty.
    for (const char *t : {"NF_ENDERECOS", "NF_FRETE", "NF_PAG", "NF_REBOQUE", "NF_REF", "NF_VOLUMES", "NF_ITENS"})
        EXPECT_EQ(porNF(t, clone), porNF(t, origem)) << t;
    EXPECT_EQ(porNF("NF_ITENS", clone), 3);
    EXPECT_EQ(porNF("NF_ENDERECOS", clone), 2);
    EXPECT_EQ(porNF("NF_DUPLICATAS", clone), 0);
    EXPECT_EQ(porNF("NF_DUPLICATAS", origem), 1);
    // The gross weight has decimals; it must arrive as 2.25, neither rounded nor cut.
    EXPECT_EQ(valor(QStringLiteral("SELECT PESOB FROM NF_VOLUMES WHERE ID_NF = :ID"), {{"ID", clone}}).asCurrency(), C("2.25"));
    // Each item with its tax rows; fuel and its origin only where the source has them.
    const QString porItem = QStringLiteral("SELECT COUNT(*) FROM %1 X JOIN NF_ITENS I ON I.ID = X.ID_ITEM WHERE I.ID_NF = :ID");
    for (const char *t : {"NF_ITEM_ICMS", "NF_ITEM_PIS", "NF_ITEM_COFINS"})
        EXPECT_EQ(conta(porItem.arg(QLatin1String(t)), {{"ID", clone}}), 3) << t;
    // One of three items has fuel: a count of 3 would mean empty fuel rows made for the others, 0
    // that the fuel was lost.
    EXPECT_EQ(conta(porItem.arg(QStringLiteral("NF_ITEM_COMB")), {{"ID", clone}}), 1);
    EXPECT_EQ(conta(porItem.arg(QStringLiteral("NF_ITEM_COMB_ORIG")), {{"ID", clone}}), 1);
    // As in the source, the lowest ID is the first item, provided the items are copied in their
    // order; the IPI values would be missing here if it were another.
    const int primeiroClone = valor(QStringLiteral("SELECT MIN(ID) FROM NF_ITENS WHERE ID_NF = :ID"), {{"ID", clone}}).asInteger();
    EXPECT_EQ(col(primeiroClone, "IPI_CST", "NF_ITENS").asInteger(), 50);
    EXPECT_EQ(col(primeiroClone, "IPI_VALOR", "NF_ITENS").asCurrency(), C("0.5"));
    // The source is as it was.
    EXPECT_EQ(col(origem, "CSTAT").asInteger(), 100);
    EXPECT_EQ(porNF("NF_ITENS", origem), 3);

    // Deleting the clone takes everything of it along, and only of it.
    f.ID_NF = clone;
    f.ExcluirNF();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF WHERE ID = :ID"), {{"ID", clone}}), 0);
    for (const char *t : {"NF_ENDERECOS", "NF_FRETE", "NF_PAG", "NF_ITENS"})
        EXPECT_EQ(porNF(t, clone), 0) << t;
    // The source's tax rows are counted after the deletion, because its items have the same
    // contents as the deleted ones and could go with them if rows were matched by anything but
    // their IDs.
    EXPECT_EQ(conta(porItem.arg(QStringLiteral("NF_ITEM_ICMS")), {{"ID", origem}}), 3);
}

TEST_F(NFGuardada, CloneDeUmaNFCeUsaANumeracaoDoSeuModelo)
{
    const int origem = nota(65);
    // The two models have counters of their own, set far apart, so the number of the clone shows
    // which one was used.
    term.config->setNumeroNotaFiscal55(500);
    term.config->setNumeroNotaFiscal65(40);
    // The number 40 is already taken by hand: passed over.
    executa(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (65, :S, '40', 0)"),
            {{"S", QString::number(term.config->SerieNotaFiscal65())}});
    TFiscal f = fiscal();
    f.ID_NF = origem;
    // The object says 55 while the stored note is a 65. The stored model must win, for the clone
    // as well as for its number.
    f.Modelo = 55;
    ASSERT_TRUE(f.ClonarNF());
    EXPECT_EQ(col(f.ID_NF, "MOD").asInteger(), 65);
    EXPECT_EQ(col(f.ID_NF, "NNF").asString(), QStringLiteral("41"));
    // 40 is taken, 41 is used, so the next is 42: the skipped number counts as used up too. The
    // counter of model 55 stays at 500.
    EXPECT_EQ(term.config->NumeroNotaFiscal65(), 42);
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), 500);
}

TEST_F(NFGuardada, CopiaDeItemSemPISRecebeCST49ESemCombustivel)
{
    const int nf = nota(55);
    const int it = item(nf, QStringLiteral("009"), C("3"));
    // The item loses its PIS and ICMS rows, as an incomplete item would have them missing, so
    // there is nothing to copy for either tax.
    executa(QStringLiteral("DELETE FROM NF_ITEM_PIS WHERE ID_ITEM = :I"), {{"I", it}});
    executa(QStringLiteral("DELETE FROM NF_ITEM_ICMS WHERE ID_ITEM = :I"), {{"I", it}});
    TFiscal f = fiscal();
    // The new item's ID is returned and also left in the object, so later calls on it work on the
    // copy.
    const int novo = f.DuplicarItem(nf, it);
    EXPECT_EQ(f.ID_Item, novo);
    EXPECT_NE(novo, it);
    // With no PIS row to copy, the new item still gets one, with CST 49. An ICMS row is made as
    // well, so the copy has the rows the source lacks.
    EXPECT_EQ(valor(QStringLiteral("SELECT CST FROM NF_ITEM_PIS WHERE ID_ITEM = :I"), {{"I", novo}}).asInteger(), 49);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_ICMS WHERE ID_ITEM = :I"), {{"I", novo}}), 1);
    // Fuel is optional: an item without it must not gain an empty fuel row, unlike the taxes
    // above.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_COMB WHERE ID_ITEM = :I"), {{"I", novo}}), 0);
    EXPECT_EQ(col(novo, "XPROD", "NF_ITENS").asString(), QStringLiteral("CAFE TORRADO 009"));
}

// ---------------------------------------------------------------- registration by key

TEST_F(NFGuardada, RegistroPorChaveBuscaANotaPelaDistribuicao)
{
    // A note authorised elsewhere: its processed XML is what the distribution hands out.
    const int emitida = autorizada(55);
    // The key and the XML are read before the row is deleted, as both live in it. Deleting it
    // makes the key unknown to the database, which the registration requires.
    const QString chave = col(emitida, "CHAVE").asString();
    const QByteArray proc = col(emitida, "XML").asString().toUtf8();
    TFiscal f = fiscal();
    f.ID_NF = emitida;
    f.ExcluirNF();

    // The distribution wraps each document in a compressed container with the name of its schema.
    // procNFe marks the full processed note, resNFe in the next test a mere summary.
    sefaz->responde("/d", SefazFalsa::Cenario{
                              200, {},
                              retDist(138, "Documento localizado", 1, 1, docZip(1, "procNFe_v4.00.xsd", proc)), 0, false});
    paraRegistroPorChave(f, chave, QDate(2026, 12, 12));
    f.RegistrarNFPorChave();
    const int id = f.ID_NF;
    ASSERT_GT(id, 0);
    const auto rs = pedidos("/d");
    // One query for this key is enough when the full note comes back at once.
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs.first().falha.isEmpty()) << rs.first().falha.toStdString();
    EXPECT_EQ(entre(rs.first().corpo, "chNFe"), chave.toLatin1());
    EXPECT_EQ(entre(rs.first().corpo, "CNPJ"), QByteArray("11222333000181"));
    // Status and protocol come from the protocol inside the fetched XML, as the deleted row can no
    // longer supply them.
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100);
    EXPECT_EQ(col(id, "NPROT").asString(), QStringLiteral("142260000000123"));
    EXPECT_TRUE(col(id, "XML").asString().contains(QStringLiteral("<nfeProc")));
    // Characters 26 to 34 of the key are the note's number with leading zeros: 000000120 would
    // become 120 through toInt(), the form in which NNF is stored.
    EXPECT_EQ(col(id, "NNF").asString(), QString::number(chave.mid(25, 9).toInt()));

    // The same key again: a warning, nothing inserted, the row it has.
    f.LimparCampos();
    f.CHAVE = chave;
    f.Modelo = 55;
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("A chave já consta no banco de dados!"));
    f.RegistrarNFPorChave();
    EXPECT_TRUE(roteiro->cumprido());
    // The object is pointed to the existing row, so the caller can open it after the warning.
    EXPECT_EQ(f.ID_NF, id);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF WHERE CHAVE = :C"), {{"C", chave}}), 1);
    // The duplicate is found in the database, before the authority is asked again.
    EXPECT_EQ(pedidos("/d").size(), 1);

    // A key with other text in it is refused before anything is written.
    f.LimparCampos();
    // 43 digits of the key followed by a quote and SQL text. The refusal comes from the check of
    // the key's form, and the unchanged number of rows shows that it comes before the insert.
    f.CHAVE = chave.left(43) + QStringLiteral("' OR '1'='1");
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Chave de acesso inválida!"));
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM NF"));
    f.RegistrarNFPorChave();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF")), antes);
}

TEST_F(NFGuardada, RegistroPorChaveSemANotaCompletaFicaAguardando)
{
    const QString chave = QStringLiteral("42261211444777000161550010000007771123456780");
    // A summary names the note but lacks its items and signature, so it cannot stand in for the
    // XML.
    const QByteArray resumo = resNFe(chave.toLatin1());
    sefaz->responde("/d", SefazFalsa::Cenario{200, {}, retDist(138, "Documento localizado", 1, 1, docZip(1, "resNFe_v1.01.xsd", resumo)),
                                              0, false});
    TFiscal f = fiscal();
    f.CHAVE = chave;
    f.Modelo = 55;
    // Series 1 and number 777 match the key, where they appear as 001 and 000000777.
    f.SERIE = 1;
    f.NNF = 777;
    f.DATA_EMISSAO = QDate(2026, 12, 10);
    // Status 98 is given by the caller, not by the authority. It must remain as long as no full
    // note has arrived, so that the row can be told from an authorised one.
    f.CSTAT = 98;
    f.XMOTIVO = QStringLiteral("Chave gerada pelo sistema!");
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("não devolveu a nota completa"));
    f.RegistrarNFPorChave();
    EXPECT_TRUE(roteiro->cumprido());
    const int id = f.ID_NF;
    // The row exists in spite of the warning: what the fetch fails to bring does not undo the
    // registration.
    ASSERT_GT(id, 0);
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 98);
    EXPECT_EQ(col(id, "XMOTIVO").asString(), QStringLiteral("Chave gerada pelo sistema!"));
    EXPECT_TRUE(col(id, "XML").asString().isEmpty());
    EXPECT_EQ(col(id, "NNF").asString(), QStringLiteral("777"));

    // The authority refuses the query (656): reported, the row stays registered.
    f.LimparCampos();
    // Another last digit makes it a key the database does not have; with the first one the call
    // would end at the duplicate warning and send no query.
    f.CHAVE = chave.left(43) + QStringLiteral("1");
    f.Modelo = 55;
    f.CSTAT = 98;
    sefaz->responde("/d", SefazFalsa::Cenario{200, {}, retDist(656, "Rejeicao: Consumo Indevido", 0, 0, {}), 0, false});
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("656"));
    f.RegistrarNFPorChave();
    EXPECT_TRUE(roteiro->cumprido());
    // The 656 goes into the message and not into the row, since it refuses the query and says
    // nothing about the note.
    EXPECT_EQ(col(f.ID_NF, "CSTAT").asInteger(), 98);
}

} // namespace
