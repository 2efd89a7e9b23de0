// The correction letters of a CT-e OS end to end: the embedded database, the CT-e
// authority over TLS (each event request checked against its schemas and its signature
// by xmlsec1, the letter registered only for a CT-e OS it authorised), the printouts
// recorded in place of the printer and the letters mailed to the SMTP server.
#include "FixturaCTEOS.h"

#include "../ContaSmtpTeste.h"
#include "peers/AutoridadeCTe.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/pdf/FerramentasPdf.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/cte";

class CartasCTEOS : public EmissaoCTEOSComAutoridade
{
protected:
    void SetUp() override
    {
        EmissaoCTEOSComAutoridade::SetUp();
        if (HasFatalFailure())
            return;
        // A CT-e OS the authority authorised: the letters correct it.
        autorizado(900, idCTeOS, chave);
    }
    TCTEOS operacao(int documento = 0)
    {
        TCTEOS c = cteos();
        c.ID_CTEOS = documento > 0 ? documento : idCTeOS;
        c.AguardarArquivosCarta = [this](int ms) { pausas << ms; };
        return c;
    }
    int novaCarta(const QString &valorCorreto, int documento = 0)
    {
        TCTEOS c = operacao(documento);
        c.GRUPO = QStringLiteral(" ide ");
        c.CAMPO = QStringLiteral("natOp ");
        c.VALOR = valorCorreto;
        c.NRO_ITEM = 1;
        c.InserirCartaCorrecao();
        EXPECT_EQ(carta(c.ID_CartaCorrecao, "SEQUENCIA").asInteger(), c.SEQUENCIA);
        return c.ID_CartaCorrecao;
    }
    void envia(int id)
    {
        TCTEOS t = operacao();
        t.ID_CartaCorrecao = id;
        t.TransmitirCartaCorrecao();
    }
    Valor carta(int id, const char *coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM CTEOS_CARTA_CORRECAO WHERE ID = :ID").arg(QLatin1String(coluna)),
                     {{"ID", id}});
    }
    // Everything a send may change on the letter's row.
    QStringList linhaCarta(int id)
    {
        QStringList r;
        for (const char *c : {"SEQUENCIA", "DATA_HORA", "CSTAT", "NPROT", "XMOTIVO", "XML"})
            r << carta(id, c).asString();
        return r;
    }

    int idCTeOS = 0;
    QString chave;
    QList<int> pausas;
};

// ---------------------------------------------------------------- keeping the letters

TEST_F(CartasCTEOS, SequencesStartAtOneFollowTheHighestAndStartAgainWhenAllAreDeleted)
{
    const int c1 = novaCarta(QStringLiteral("TRANSPORTE DE PASSAGEIROS"));
    const int c2 = novaCarta(QStringLiteral("FRETAMENTO EVENTUAL"));
    EXPECT_EQ(carta(c1, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(carta(c2, "SEQUENCIA").asInteger(), 2);
    EXPECT_EQ(carta(c1, "GRUPO").asString(), QStringLiteral("ide"));
    EXPECT_EQ(carta(c1, "CAMPO").asString(), QStringLiteral("natOp"));
    EXPECT_EQ(carta(c1, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(carta(c1, "XML").ehNulo());

    // Another CT-e OS counts its own letters.
    Linha outra;
    outra.numero = 901;
    outra.tomador = tomador;
    const int idOutra = linha(outra);
    const int deOutra = novaCarta(QStringLiteral("OUTRA"), idOutra);
    EXPECT_EQ(carta(deOutra, "SEQUENCIA").asInteger(), 1);

    // The list: this CT-e OS's letters, newest first, on the row asked for, else on the
    // first one; the key of the CT-e OS beside each.
    TMemDataset d;
    TCTEOS lista = operacao();
    lista.ID = c1;
    lista.ListarCartasCorrecao(d);
    EXPECT_EQ(lista.QTD_REG, 2);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), c1);
    EXPECT_EQ(d.campo(QStringLiteral("CHAVE")).asString(), chave);
    d.primeiro();
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), c2);
    EXPECT_EQ(d.campo(QStringLiteral("VALOR")).asString(), QStringLiteral("FRETAMENTO EVENTUAL"));

    // A change keeps the sequence, trims the texts and takes the new moment.
    TCTEOS altera = operacao();
    altera.Agora = [] { return QDateTime(QDate(2026, 12, 13), QTime(15, 45)); };
    altera.ID_CartaCorrecao = c2;
    altera.GRUPO = QStringLiteral("infServico");
    altera.CAMPO = QStringLiteral("xDescServ");
    altera.VALOR = QStringLiteral(" EXCURSAO ESCOLAR ");
    altera.NRO_ITEM = 2;
    altera.AlterarCartaCorrecao();
    EXPECT_EQ(carta(c2, "VALOR").asString(), QStringLiteral("EXCURSAO ESCOLAR"));
    EXPECT_EQ(carta(c2, "GRUPO").asString(), QStringLiteral("infServico"));
    EXPECT_EQ(carta(c2, "NRO_ITEM").asInteger(), 2);
    EXPECT_EQ(carta(c2, "SEQUENCIA").asInteger(), 2);
    EXPECT_EQ(carta(c2, "DATA_HORA").asDateTime(), QDateTime(QDate(2026, 12, 13), QTime(15, 45)));

    // Letter 1 deleted while 2 remains: the next is 3.
    TCTEOS apaga = operacao();
    apaga.ID_CartaCorrecao = c1;
    apaga.ExcluirCartaCorrecao();
    const int c3 = novaCarta(QStringLiteral("TERCEIRA"));
    EXPECT_EQ(carta(c3, "SEQUENCIA").asInteger(), 3);
    // All deleted: 1 again; the other CT-e OS's letter untouched.
    for (int id : {c2, c3}) {
        apaga.ID_CartaCorrecao = id;
        apaga.ExcluirCartaCorrecao();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTEOS_CARTA_CORRECAO WHERE ID_CTEOS = :ID"),
                    {{"ID", idCTeOS}})
                  .asInteger(),
              0);
    const int denovo = novaCarta(QStringLiteral("DE NOVO"));
    EXPECT_EQ(carta(denovo, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(carta(deOutra, "SEQUENCIA").asInteger(), 1);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

// ---------------------------------------------------------------- sending

TEST_F(CartasCTEOS, ALetterSentIsStoredAt135SignedPrintedExportedAndNeverSentAgain)
{
    novaCarta(QStringLiteral("PRIMEIRA"));
    const int id = novaCarta(QStringLiteral("FRETAMENTO & EXCURSAO"));
    envia(id);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();

    // The request the authority took (its schemas and the signature checked there):
    // the letter's sequence, the CT-e OS's key, the issuer and the correction.
    ASSERT_EQ(autoridade->eventosRecebidos().size(), 1);
    const QByteArray pedido = autoridade->eventosRecebidos().first();
    EXPECT_EQ(TextosXPath(pedido, "//c:infEvento/c:nSeqEvento", "c", kNs), QStringList{QStringLiteral("2")});
    EXPECT_EQ(TextosXPath(pedido, "//c:infEvento/c:chCTe", "c", kNs), QStringList{chave});
    EXPECT_EQ(TextosXPath(pedido, "//c:infEvento/c:CNPJ", "c", kNs), QStringList{cfg().CNPJEmissor()});
    EXPECT_EQ(TextosXPath(pedido, "//c:infEvento/c:tpEvento", "c", kNs), QStringList{QStringLiteral("110110")});
    EXPECT_EQ(TextosXPath(pedido, "//c:infCorrecao/c:grupoAlterado", "c", kNs), QStringList{QStringLiteral("ide")});
    EXPECT_EQ(TextosXPath(pedido, "//c:infCorrecao/c:campoAlterado", "c", kNs), QStringList{QStringLiteral("natOp")});
    EXPECT_EQ(TextosXPath(pedido, "//c:infCorrecao/c:valorAlterado", "c", kNs),
              QStringList{QStringLiteral("FRETAMENTO & EXCURSAO")});

    // Stored at 135 with the authority's protocol and the processed event.
    const AutoridadeCTe::Conhecimento noFisco = autoridade->conhecimento(chave.toLatin1());
    ASSERT_EQ(noFisco.eventos.size(), 1);
    const QString nProt =
        TextosXPath(noFisco.eventos.first(), "//c:retEventoCTe/c:infEvento/c:nProt", "c", kNs).value(0);
    ASSERT_FALSE(nProt.isEmpty());
    EXPECT_EQ(carta(id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(id, "NPROT").asString(), nProt);
    EXPECT_EQ(carta(id, "XMOTIVO").asString(), QStringLiteral("Evento registrado e vinculado a CT-e"));
    const QByteArray xml = carta(id, "XML").asString().toUtf8();
    EXPECT_TRUE(xml.contains("<procEventoCTe")) << xml.left(200).constData();
    EXPECT_EQ(ValidarContraSchema(xml, QStringLiteral("cte"), QStringLiteral("procEventoCTe_v4.00.xsd")), QString());
    QString verificacao;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infEvento"), verificacao), 0) << verificacao.toStdString();
    guardaParaExame(QStringLiteral("carta-cteos-procEventoCTe.xml"), xml);

    // Sent again: refused before any request, the registration kept.
    const QStringList registrada = linhaCarta(id);
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Carta de correção já registrada!"));
    envia(id);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(autoridade->eventosRecebidos().size(), 1);
    EXPECT_EQ(linhaCarta(id), registrada);

    // The printout of the stored answer.
    operacao().ImprimirCartaCorrecao(QString::fromUtf8(xml));
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const QString impresso = ImpressaoGravada::TextoTudo(saida.pedidos[0].documento);
    EXPECT_TRUE(impresso.contains(nProt)) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("FRETAMENTO & EXCURSAO"))) << impresso.toStdString();

    // The export: "110110" + key + "002", the same twice over the same folder.
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    const QString nome = QStringLiteral("110110") + chave + QStringLiteral("002");
    for (int vez = 0; vez < 2; ++vez) {
        TCTEOS e = operacao();
        e.CHAVE = chave;
        e.SEQUENCIA = 2;
        e.ExportarCartaCorrecao(QString::fromUtf8(xml), destino.path());
        EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{nome + QStringLiteral("-procEventoCTe.pdf"),
                               nome + QStringLiteral("-procEventoCTe.xml")}));
    }
    QFile x(QDir(destino.path()).filePath(nome + QStringLiteral("-procEventoCTe.xml")));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), xml);
    const QString pdf = QDir(destino.path()).filePath(nome + QStringLiteral("-procEventoCTe.pdf"));
    FerramentasPdf::Guarda(pdf, QStringLiteral("carta-correcao-cteos.pdf"));
    const QString textoPdf = FerramentasPdf::Texto(pdf);
    EXPECT_TRUE(textoPdf.contains(nProt)) << textoPdf.toStdString();
    EXPECT_EQ(saida.pedidos.size(), 1u) << "an export prints nothing";
}

// What the authority answers decides what the letter's row keeps: a request refused
// as a whole, or no answer at all, stores nothing; an event refused is stored and the
// letter can be sent again under the same sequence.
TEST_F(CartasCTEOS, ARefusalAsAWholeStoresNothingWhileARefusedLetterIsStoredAndSentAgain)
{
    const int id = novaCarta(QStringLiteral("TRANSPORTE DE PASSAGEIROS"));
    const QStringList antes = linhaCarta(id);

    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        const char *aviso; // nullptr: the component's error reaches the caller
    };
    const Caso casos[] = {
        {"recusado como um todo",
         [&] {
             const QByteArray recusa =
                 AutoridadeCTe::retEvento("2", 215, "Rejeicao: Falha no schema XML", "", "", 0, "");
             sefaz->enfileira(AutoridadeCTe::CaminhoEvento,
                              AutoridadeCTe::resposta(AutoridadeCTe::CaminhoEvento, recusa));
         },
         "Ocorreram erros ao enviar a carta de correção:\rLote: 1\rAmbiente: 2\rOrgao: 41\rStatus: 215\r"
         "Motivo: Rejeicao: Falha no schema XML"},
        {"sem resposta",
         [&] {
             SefazFalsa::Cenario c;
             c.derrubaConexao = true;
             sefaz->enfileira(AutoridadeCTe::CaminhoEvento, c);
         },
         nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        if (c.aviso) {
            roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
            envia(id);
            EXPECT_TRUE(roteiro->cumprido());
            EXPECT_EQ(roteiro->textos().value(roteiro->textos().size() - 1), QString::fromUtf8(c.aviso));
        } else {
            EXPECT_ANY_THROW(envia(id));
        }
        EXPECT_EQ(linhaCarta(id), antes);
    }
    EXPECT_EQ(sefaz->requisicoes().size(), 2);

    // The authority refuses the letter itself: its answer is the letter's status.
    autoridade->registraComo(573, "Rejeicao: Duplicidade de evento");
    envia(id);
    EXPECT_EQ(carta(id, "CSTAT").asInteger(), 573);
    EXPECT_EQ(carta(id, "XMOTIVO").asString(), QStringLiteral("Rejeicao: Duplicidade de evento"));
    EXPECT_TRUE(carta(id, "NPROT").asString().isEmpty());
    EXPECT_TRUE(carta(id, "XML").asString().contains(QStringLiteral("<cStat>573</cStat>")));
    // Sent again, now registered, under the same sequence.
    autoridade->registraComo(135);
    envia(id);
    EXPECT_EQ(carta(id, "CSTAT").asInteger(), 135);
    EXPECT_EQ(carta(id, "SEQUENCIA").asInteger(), 1);
    EXPECT_EQ(autoridade->conhecimento(chave.toLatin1()).eventos.size(), 1);
    EXPECT_EQ(sefaz->requisicoes().size(), 4);

    // A letter of a CT-e OS without its key goes nowhere.
    Linha semChave;
    semChave.numero = 902;
    const int idSemChave = linha(semChave);
    const int daSemChave = novaCarta(QStringLiteral("SEM CHAVE"), idSemChave);
    sefaz->limpa();
    roteiro->espera(Dialogos::Tipo::Aviso,
                    QStringLiteral("A CTEOS desta carta de correção não possui chave de acesso!"));
    TCTEOS t = operacao(idSemChave);
    t.ID_CartaCorrecao = daSemChave;
    t.TransmitirCartaCorrecao();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(carta(daSemChave, "CSTAT").asInteger(), 0);
}

// A letter never sent has no answer to print or export.
TEST_F(CartasCTEOS, ALetterNeverSentHasNothingToPrintOrExport)
{
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML do evento não encontrado!"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML do evento inválido!"));
    TCTEOS c = operacao();
    c.ImprimirCartaCorrecao(carta(novaCarta(QStringLiteral("NUNCA ENVIADA")), "XML").asString());
    c.CHAVE = chave;
    c.SEQUENCIA = 1;
    c.ExportarCartaCorrecao(QStringLiteral("<retEventoCTe><infEvento><cStat>13x</cStat></infEvento></retEventoCTe>"),
                            destino.path());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(saida.pedidos.empty());
    EXPECT_TRUE(QDir(destino.path()).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------------- e-mail

class EmailCartaCTEOS : public ComContaSmtp<CartasCTEOS>
{
protected:
    void enviaEmail(int id)
    {
        TCTEOS e = operacao();
        e.ID_CartaCorrecao = id;
        e.EnviarCartaCorrecaoEmail();
    }
};

TEST_F(EmailCartaCTEOS, TheIssuerAndTheTakerGetThePdfAndTheXmlOfTheLetter)
{
    const int id = novaCarta(QStringLiteral("FRETAMENTO CONTINUO"));
    envia(id);
    ASSERT_EQ(carta(id, "CSTAT").asInteger(), 135);
    const QByteArray xml = carta(id, "XML").asString().toUtf8();

    enviaEmail(id);
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pausas, QList<int>{3000});
    // The taker with the issuer's own address, then with none: the issuer's copy alone.
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = 'LOJA@loja.test' WHERE ID = :ID"), {{"ID", tomador}});
    enviaEmail(id);
    executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = '  ' WHERE ID = :ID"), {{"ID", tomador}});
    enviaEmail(id);

    const auto mensagens = smtp.mensagens();
    ASSERT_EQ(mensagens.size(), 3);
    EXPECT_EQ(destinatarios(mensagens[0]),
              (QStringList{QStringLiteral("loja@loja.test"), QStringLiteral("viagens@exemplo.com.br")}));
    EXPECT_EQ(destinatarios(mensagens[1]), QStringList{QStringLiteral("loja@loja.test")});
    EXPECT_EQ(destinatarios(mensagens[2]), QStringList{QStringLiteral("loja@loja.test")});
    confereCartaCorrecao(mensagens[0], cfg().RazaoEmissor(), xml, QStringLiteral("110110") + chave + QStringLiteral("001"));
    // The files stay in the documents' temporary folder, named by the letter.
    const QString temp = QDir(cfg().NF_Local_Arquivos()).filePath(QStringLiteral("Temp"));
    EXPECT_TRUE(QFile::exists(
        QDir(temp).filePath(QStringLiteral("110110") + chave + QStringLiteral("001-procEventoCTe.pdf"))));
    EXPECT_TRUE(QFile::exists(
        QDir(temp).filePath(QStringLiteral("110110") + chave + QStringLiteral("001-procEventoCTe.xml"))));
}

// A letter never sent is told and mailed to no one.
TEST_F(EmailCartaCTEOS, ALetterWithoutAnswerIsNotMailed)
{
    const int id = novaCarta(QStringLiteral("NAO ENVIADA"));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML do evento não encontrado!"));
    enviaEmail(id);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

} // namespace
