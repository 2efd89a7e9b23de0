// The CT-e events kept in tables of their own, end to end: correction letters and
// rejections of CT-e issued by others on the embedded database, sent to a fake
// authority over TLS with client certificates (each request checked against the CT-e
// event schemas, its detail group against its own, and its signature by xmlsec1), the
// printouts recorded in place of the printer and the letters mailed to the SMTP server.
#include "FixturaEventosCTE.h"

namespace {

// ---------------------------------------------------------------- correction letters

TEST_F(EventosCTE, LetterSequencesFollowTheHighestAndTheListIsNewestFirst)
{
    // Both letters belong to the fixture's CT-e, so the second insert must see the first one's row
    // to number itself 2. Status 0 marks a letter that has not been answered yet.
    const int c1 = novaCarta(QStringLiteral("SERVICO DE TRANSPORTE"));
    const int c2 = novaCarta(QStringLiteral("TRANSPORTE RODOVIARIO"));
    EXPECT_EQ(carta(c1, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(carta(c2, "SEQUENCIA").asInteger(), 2);
    EXPECT_EQ(carta(c1, "GRUPO").asString(), QStringLiteral("ide"));
    EXPECT_EQ(carta(c1, "CSTAT").asInteger(), 0);

    // Deleting the lower letter tells two numbering rules apart: with just sequence 2 left, a
    // count plus one would give 2 again, while the highest plus one gives 3.
    TCTE apaga = operacao();
    apaga.ID_CartaCorrecao = c1;
    apaga.ExcluirCartaCorrecao();
    // Letter 2 remains: the next is 3, never a second 2.
    const int c3 = novaCarta(QStringLiteral("FRETE"));
    EXPECT_EQ(carta(c3, "SEQUENCIA").asInteger(), 3);
    // Another CT-e's letters start again at 1.
    const int outro = linha(1, 11);
    // The CT-e is set by hand here to get a second owner. The insert leaves the sequence it gave
    // in the object, so the caller can read it without a query.
    TCTE o = cte();
    o.ID_CTE = outro;
    o.GRUPO = QStringLiteral("ide");
    o.CAMPO = QStringLiteral("natOp");
    o.VALOR = QStringLiteral("OUTRO");
    o.InserirCartaCorrecao();
    EXPECT_EQ(o.SEQUENCIA, 1);

    // A change rewrites the group, field, value and item of the row and trims the value, but it
    // must leave the sequence alone, since that number identifies the event to the authority.
    TCTE altera = operacao();
    altera.ID_CartaCorrecao = c3;
    altera.GRUPO = QStringLiteral("infCarga");
    altera.CAMPO = QStringLiteral("proPred");
    altera.VALOR = QStringLiteral(" MOVEIS USADOS ");
    altera.NRO_ITEM = 2;
    altera.AlterarCartaCorrecao();
    EXPECT_EQ(carta(c3, "VALOR").asString(), QStringLiteral("MOVEIS USADOS"));
    EXPECT_EQ(carta(c3, "NRO_ITEM").asInteger(), 2);
    EXPECT_EQ(carta(c3, "SEQUENCIA").asInteger(), 3);

    TMemDataset d;
    TCTE lista = operacao();
    // The ID set before listing chooses the row the dataset is left on. With c3 and c2 remaining,
    // newest first, c2 is the second row, so the cursor standing there proves the search; going
    // back to the first row then shows c3.
    lista.ID = c2;
    lista.ListarCartasCorrecao(d);
    EXPECT_EQ(lista.QTD_REG, 2);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), c2);
    EXPECT_EQ(d.campo(QStringLiteral("CHAVE")).asString(), chave);
    d.primeiro();
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), c3);
    lista.ID = c1; // gone: the first row
    lista.ListarCartasCorrecao(d);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), c3);
    // Inserting, changing, deleting and listing letters are database work alone; a request
    // recorded here would mean that one of them reached the authority.
    EXPECT_TRUE(pedidos().isEmpty());
}

// Follows one letter from transmission to printout and export. The later steps work on the XML
// read back from the row, so they cover what was stored and not what was held in memory while
// sending.
TEST_F(EventosCTE, ATransmittedLetterIsStoredSignedPrintedAndExportedByItsSequence)
{
    // This letter exists to take sequence 1. The one transmitted is then number 2, which a default
    // of 1 in the request or in the file name could not imitate.
    novaCarta(QStringLiteral("PRIMEIRA"));
    // The ampersand checks escaping both ways: it must travel as &amp; in the request and come out
    // plain on the printout. The second argument is the item number, sent with two digits, so 1
    // becomes "01".
    const int id = novaCarta(QStringLiteral("PRESTACAO DE SERVICO & FRETE"), 1);
    TCTE t = operacao();
    t.ID_CartaCorrecao = id;
    t.TransmitirCartaCorrecao();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('\n')).toStdString();

    // The request: schema-valid and signed (the authority refuses it otherwise), the
    // letter's sequence, key, issuer and correction.
    ASSERT_EQ(pedidos().size(), 1);
    const QByteArray pedido = pedidos().first().pedido;
    EXPECT_EQ(campo(pedido, "nSeqEvento"), "2");
    EXPECT_EQ(campo(pedido, "chCTe"), chave.toLatin1());
    EXPECT_EQ(campo(pedido, "CNPJ"), cfg().CNPJEmissor().toLatin1());
    EXPECT_EQ(campo(pedido, "valorAlterado"), "PRESTACAO DE SERVICO &amp; FRETE");
    EXPECT_EQ(campo(pedido, "nroItemAlterado"), "01");
    EXPECT_TRUE(pedido.contains("<Signature"));

    EXPECT_EQ(carta(id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(id, "NPROT").asString(), QString::fromLatin1(kProtEvento));
    EXPECT_EQ(carta(id, "XMOTIVO").asString(), QStringLiteral("Evento registrado e vinculado a CT-e"));
    const QByteArray xml = carta(id, "XML").asString().toUtf8();
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("cte"), QStringLiteral("procEventoCTe_v4.00.xsd")), QString());
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infEvento"), verificacao), 0) << verificacao.toStdString();
    BancoCTE::guardaParaExame(QStringLiteral("carta-procEventoCTe.xml"), xml);

    // Sent again: refused before any request, the registration kept.
    const QStringList registrada = linhaCarta(id);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Carta de correção já registrada!"));
    TCTE de_novo = operacao();
    de_novo.ID_CartaCorrecao = id;
    de_novo.TransmitirCartaCorrecao();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(pedidos().size(), 1);
    EXPECT_EQ(linhaCarta(id), registrada);

    // The printout of the stored answer.
    TCTE imprime = operacao();
    imprime.ImprimirEvento(QString::fromUtf8(xml));
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString impresso = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(impresso.contains(QString::fromLatin1(kProtEvento))) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("PRESTACAO DE SERVICO & FRETE"))) << impresso.toStdString();

    // The export: "110110" + key + "002", twice over the same folder.
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    // The sequence is padded to three digits, so 2 gives "002". With the 6 digits of the event
    // type and the 44 of the key, the name has 53 characters before its suffix.
    const QString nome = QStringLiteral("110110") + chave + QStringLiteral("002");
    // The second round must replace the files of the first: the listing still has to show exactly
    // one PDF and one XML, with no renamed copies and no failure because they exist.
    for (int vez = 0; vez < 2; ++vez) {
        TCTE e = operacao();
        e.CHAVE = chave;
        e.SEQUENCIA = 2;
        e.ExportarCartaCorrecao(QString::fromUtf8(xml), destino.path());
        EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{nome + QStringLiteral("-procEventoCTe.pdf"), nome + QStringLiteral("-procEventoCTe.xml")}));
    }
    QFile x(QDir(destino.path()).filePath(nome + QStringLiteral("-procEventoCTe.xml")));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // The XML is compared byte for byte because it carries a signature; writing it out in another
    // form could make that signature fail to verify.
    EXPECT_EQ(x.readAll(), xml);
    const QString pdf = QDir(destino.path()).filePath(nome + QStringLiteral("-procEventoCTe.pdf"));
    FerramentasPdf::Guarda(pdf, QStringLiteral("carta-correcao-cte.pdf"));
    const QString textoPdf = FerramentasPdf::Texto(pdf);
    EXPECT_TRUE(textoPdf.contains(QString::fromLatin1(kProtEvento))) << textoPdf.toStdString();
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    BancoCTE::guardaParaExame(QStringLiteral("carta-correcao-cte.pdf"), p.readAll());
}

// What the authority answers decides what the letter's row keeps.
TEST_F(EventosCTE, ALetterRefusedAsAWholeIsToldAndStoresNothingWhileARejectedOneIsStored)
{
    // The same letter goes through each outcome in turn. The first two must leave the row equal to
    // this snapshot, which is also what allows the next attempt to start from an unsent letter.
    const int id = novaCarta(QStringLiteral("TRANSPORTE"));
    const QStringList antes = linhaCarta(id);

    roteiroAutoridade({kRecusaDoPedido});
    TCTE t = operacao();
    t.ID_CartaCorrecao = id;
    // The expected dialog is registered before the call that raises it, by the start of its text;
    // the full message, with the authority's code and reason, is compared afterwards.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Ocorreram erros ao enviar a carta de correção"));
    t.TransmitirCartaCorrecao();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(avisos().last(), QStringLiteral("Ocorreram erros ao enviar a carta de correção:\rLote: 1\rAmbiente: 2\r"
                                              "Orgao: 41\rStatus: 252\rMotivo: ")
                                   + kMotivoRecusa);
    EXPECT_EQ(linhaCarta(id), antes);
    EXPECT_EQ(pedidos().size(), 1);

    // No answer at all: the component's error reaches the caller; nothing stored.
    SefazFalsa::Cenario derruba;
    // The connection is dropped without a reply, so there is no status to tell or store. The
    // failure must surface as an exception and not as a warning.
    derruba.derrubaConexao = true;
    sefaz->enfileira(kCaminhoEvento, derruba);
    TCTE t2 = operacao();
    t2.ID_CartaCorrecao = id;
    EXPECT_ANY_THROW(t2.TransmitirCartaCorrecao());
    EXPECT_EQ(linhaCarta(id), antes);

    // The authority refuses the letter itself: its answer is the letter's status.
    roteiroAutoridade({573});
    TCTE t3 = operacao();
    t3.ID_CartaCorrecao = id;
    t3.TransmitirCartaCorrecao();
    EXPECT_EQ(carta(id, "CSTAT").asInteger(), 573);
    EXPECT_EQ(carta(id, "XMOTIVO").asString(), QStringLiteral("Rejeicao: Duplicidade de evento"));
    EXPECT_TRUE(carta(id, "NPROT").asString().isEmpty());
    EXPECT_TRUE(carta(id, "XML").asString().contains(QStringLiteral("<cStat>573</cStat>")));
    // The one dialog counted is that of the request refused as a whole: a letter rejected with 573
    // is stored without a warning, and its row is where the operator sees it.
    EXPECT_EQ(roteiro->mostrados().size(), 1);

    // A letter of a CT-e without key goes nowhere.
    executa(QStringLiteral("UPDATE CTE SET CHAVE = NULL WHERE ID = :ID"), {{"ID", idCTe}});
    sefaz->limpa();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("não possui chave de acesso"));
    TCTE t4 = operacao();
    t4.ID_CartaCorrecao = id;
    t4.TransmitirCartaCorrecao();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(pedidos().isEmpty());
}

// A letter not transmitted has nothing to print or export.
TEST_F(EventosCTE, AnEventWithoutXmlIsToldNotPrinted)
{
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    // Two different failures are expected in this order: an empty text counts as not found, while
    // a text that is present but has the status "13x", which is not a number, counts as invalid.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML do evento não encontrado!"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML do evento inválido!"));
    TCTE c = operacao();
    c.ImprimirEvento(QString());
    // The event has to be read successfully before any file is created, otherwise a PDF or XML of
    // an unusable event would remain in the folder.
    c.ExportarRejeicao(QStringLiteral("<retEventoCTe><infEvento><cStat>13x</cStat></infEvento></retEventoCTe>"),
                       destino.path());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(saida.pedidos.empty());
    EXPECT_TRUE(QDir(destino.path()).entryList(QDir::Files).isEmpty());
}

// Adds a mail account to the letters' fixture, so the tests below can transmit a letter and mail
// it against the same database.
class EmailCartaCTE : public ComContaSmtp<EventosCTE>
{
protected:
    void envia(int id)
    {
        // A new object is used for each sending and receives just the letter's id on top of the
        // fixture's CT-e, so nothing left over from the transmission can reach the message.
        TCTE e = operacao();
        e.ID_CartaCorrecao = id;
        e.EnviarCartaCorrecaoEmail();
    }
};

TEST_F(EmailCartaCTE, TheIssuerAndTheTakerGetThePdfAndTheXml)
{
    const int id = novaCarta(QStringLiteral("TRANSPORTE RODOVIARIO DE CARGAS"));
    TCTE t = operacao();
    t.ID_CartaCorrecao = id;
    // The letter must be registered before it is mailed, since the message carries the XML that
    // the authority's answer left in the row.
    t.TransmitirCartaCorrecao();
    ASSERT_EQ(carta(id, "CSTAT").asInteger(), 135);
    const QByteArray xml = carta(id, "XML").asString().toUtf8();

    envia(id);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('\n')).toStdString();
    // One sending asks for exactly one pause. This is checked before the second sending, which
    // could add another entry to the list.
    EXPECT_EQ(pausas, QList<int>{3000});
    // The taker without an address: the issuer's copy still goes.
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = '  ' WHERE ID = :ID"), {{"ID", tomador}});
    envia(id);

    const auto mensagens = smtp.mensagens();
    // Two sendings give two messages, not three: the issuer and the taker share one message, and
    // losing the taker shortens its recipient list without cancelling it.
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_EQ(destinatarios(mensagens[0]),
              (QStringList{QStringLiteral("loja@loja.test"), QStringLiteral("contato@exemplo.com.br")}));
    EXPECT_EQ(destinatarios(mensagens[1]), QStringList{QStringLiteral("loja@loja.test")});
    confereCartaCorrecao(mensagens[0], cfg().RazaoEmissor(), xml, QStringLiteral("110110") + chave + QStringLiteral("001"));
    // The files stay in the documents' temporary folder, named by the letter.
    const QString temp = QDir(cfg().NF_Local_Arquivos()).filePath(QStringLiteral("Temp"));
    EXPECT_TRUE(QFile::exists(QDir(temp).filePath(QStringLiteral("110110") + chave
                                                  + QStringLiteral("001-procEventoCTe.pdf"))));
}

// ---------------------------------------------------------------- rejections

TEST_F(EventosCTE, AKeyIsRegisteredOnceListedAndDeletedByItsId)
{
    const QString outra = chaveCTe(42, 500);
    TCTE r = cte();
    // The leading blank must be removed before the key is stored. If it stayed, the same key typed
    // without it below would not be recognised as a duplicate.
    r.CHAVE = QStringLiteral(" ") + outra;
    ASSERT_TRUE(r.InserirRejeicao());
    const int id = r.ID;
    EXPECT_GE(id, 1);
    EXPECT_EQ(rejeicao(id, "CHAVE").asString(), outra);
    EXPECT_EQ(rejeicao(id, "CSTAT").asInteger(), 0);

    TCTE de_novo = cte();
    de_novo.CHAVE = outra;
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Chave já cadastrada"));
    EXPECT_FALSE(de_novo.InserirRejeicao());
    EXPECT_TRUE(roteiro->cumprido());
    // On a duplicate the insert returns false but still leaves the id of the existing row in the
    // object, so the caller can go to the key already registered.
    EXPECT_EQ(de_novo.ID, id);

    TCTE segunda = cte();
    segunda.CHAVE = chaveCTe(42, 501);
    ASSERT_TRUE(segunda.InserirRejeicao());
    TMemDataset d;
    TCTE lista = cte();
    lista.ListarRejeicoes(d);
    EXPECT_EQ(lista.QTD_REG, 2);

    TCTE apaga = cte();
    apaga.ID = id;
    apaga.ExcluirRejeicao();
    // The same dataset is filled again, so the listing must replace its earlier rows; the count of
    // 1 would fail if they were kept.
    lista.ListarRejeicoes(d);
    ASSERT_EQ(lista.QTD_REG, 1);
    EXPECT_EQ(d.campo(QStringLiteral("CHAVE")).asString(), segunda.CHAVE);
}

// One row is taken through the outcomes in an order that matters: refusals that keep nothing come
// first, then one that keeps its status, then the registration, after which the row can no longer
// be sent.
TEST_F(EventosCTE, ARejectionIsSentOnceAndWhatTheAuthorityAnswersDecidesWhatIsKept)
{
    // The first argument gives the key's state, 42. The letters above go to body 41, so finding 42
    // in the request shows that the body comes from the key and not from the issuer's own state.
    const QString outra = chaveCTe(42, 600);
    TCTE ins = cte();
    ins.CHAVE = outra;
    ASSERT_TRUE(ins.InserirRejeicao());
    const int id = ins.ID;
    const QStringList inicial = linhaRejeicao(id);
    // A new object is built for each attempt, so whatever blocks or allows a resend must come from
    // the stored row and not from fields left by the previous call.
    const auto transmite = [&](const QString &motivo) {
        TCTE t = cte();
        t.ID = id;
        t.CHAVE = outra;
        t.TransmitirRejeicao(motivo);
    };

    // Refused as a whole: the answer to the request, nothing kept.
    roteiroAutoridade({kRecusaDoPedido});
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Ocorreram erros ao enviar a rejeição"));
    transmite(QStringLiteral("curto"));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(avisos().last(), QStringLiteral("Ocorreram erros ao enviar a rejeição:\rLote: 1\rAmbiente: 2\r"
                                              "Orgao: 42\rStatus: 252\rMotivo: ")
                                   + kMotivoRecusa);
    EXPECT_EQ(linhaRejeicao(id), inicial);
    ASSERT_EQ(pedidos().size(), 1);
    // Too short a reason: the standing sentence; the body of the key's state.
    EXPECT_EQ(QString::fromUtf8(campo(pedidos().last().pedido, "xObs")), kObservacaoPadrao);
    EXPECT_EQ(campo(pedidos().last().pedido, "cOrgao"), "42");
    EXPECT_EQ(campo(pedidos().last().pedido, "indDesacordoOper"), "1");
    EXPECT_EQ(campo(pedidos().last().pedido, "nSeqEvento"), "1");

    // A duplicate: told twice, nothing kept.
    roteiroAutoridade({573});
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Ocorreu o seguinte erro ao enviar a rejeição:\rCódigo: 573"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Duplicidade de Rejeição!"));
    // A reason of 300 characters is too long, and it is replaced by the standing sentence just as
    // a short one is; it is not cut to fit.
    transmite(QString(300, QLatin1Char('X')));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(linhaRejeicao(id), inicial);
    EXPECT_EQ(QString::fromUtf8(campo(pedidos().last().pedido, "xObs")), kObservacaoPadrao);

    // Another refusal of the event: told, and kept as the row's status.
    roteiroAutoridade({630});
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Código: 630"));
    // An empty reason is accepted too. Unlike 573, code 630 is written to the row, yet the next
    // attempt still goes out: a stored refusal does not count as a rejection already made.
    transmite(QString());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(rejeicao(id, "CSTAT").asInteger(), 630);

    // Registered though not linked (136): kept without a word, with the operator's reason.
    const int mostrados = roteiro->mostrados().size();
    // This is the expected form of the reason typed below: the outer blanks are trimmed and the
    // accent is dropped, so "não" is sent as "nao".
    const QString motivo = QStringLiteral("Mercadoria nao contratada pela empresa");
    roteiroAutoridade({136});
    transmite(QStringLiteral("  Mercadoria não contratada pela empresa "));
    EXPECT_EQ(roteiro->mostrados().size(), mostrados) << avisos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QString::fromUtf8(campo(pedidos().last().pedido, "xObs")), motivo);
    // 136 is handled as a success like 135: the protocol and the processed XML are kept, and this
    // status is what makes the next attempt stop before sending.
    EXPECT_EQ(rejeicao(id, "CSTAT").asInteger(), 136);
    EXPECT_EQ(rejeicao(id, "PROTOCOLO").asString(), QString::fromLatin1(kProtEvento));
    EXPECT_EQ(rejeicao(id, "XMOTIVO").asString(), QStringLiteral("Evento registrado, mas nao vinculado a CT-e"));
    const QByteArray xml = rejeicao(id, "XML").asString().toUtf8();
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("cte"), QStringLiteral("procEventoCTe_v4.00.xsd")), QString());
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infEvento"), verificacao), 0) << verificacao.toStdString();

    // Rejected already: refused before any request.
    sefaz->limpa();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("CTE já rejeitada!"));
    transmite(motivo);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(pedidos().isEmpty());

    // Its printout and export: "610110" + key + "001".
    TCTE imprime = cte();
    // The printout is made from the XML alone, with no id or key set on the object, so it shows
    // the reason as it was sent, without the accent.
    imprime.ImprimirRejeicao(QString::fromUtf8(xml));
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(ImpressaoGravada::TextoTudo(saida.pedidos[0].documento).contains(motivo));
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    TCTE e = cte();
    e.CHAVE = outra;
    e.ExportarRejeicao(QString::fromUtf8(xml), destino.path());
    // No sequence is set on the object. The "001" agrees with the event number 1 sent in the
    // request, as a key is registered once and so has a single rejection.
    const QString nome = QStringLiteral("610110") + outra + QStringLiteral("001");
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{nome + QStringLiteral("-procEventoCTe.pdf"), nome + QStringLiteral("-procEventoCTe.xml")}));
}

} // namespace
