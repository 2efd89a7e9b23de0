// A sale rung on the register and finished with an NFC-e, end to end: the
// cashier's keys on the register and on sale finishing, the fiscal services as
// the program installs them, the tax authority over TLS and the printed receipt.
#include "FixturaEmissao.h"

#include "AjudaEscritor.h"
#include "app/RegistroFormularios.h"
#include "database/TipoConexao.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/UnitNF.h"
#include "fiscal/libFiscal.h"
#include "fiscal/UnitNF_2.h"
#include "fiscal/UnitNF_Itens.h"
#include "pos/ItensCaixa.h"
#include "pos/ServicosFiscaisVenda.h"
#include "pos/UnitCaixa.h"
#include "pos/UnitFinalizaVenda.h"
#include "pos/libVendas.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <memory>


namespace {

using ::Literais::S;

class CaixaNFCe : public EmissaoSefaz
{
protected:
    void SetUp() override
    {
        EmissaoSefaz::SetUp();
        if (HasFatalFailure())
            return;
        // The authority takes only notes that meet the official schema.
        sefaz->exigeSchema("/a", Ambiente::pastaRecursos() + S("/schemas/nfe/enviNFe_v4.00.xsd"));
        TConfig &c = *term.config;
        c.setID_Usuario(1);
        c.setNome_Usuario(S("GERENTE"));
        c.setNCaixa(1);
        c.setID_Vendedor(1);
        c.setImpressoraTermicaPadrao(QString());
        c.setAtivaNFC65(true);
        c.setFinalizaVendaTipoEmissao(0);
        regraTributaria(S("27101259"), S("0600100"), S("5102"), 102, Currency(), Currency(), Currency());
        produtoId = produto(S("101"), S("UN"), S("UN"), C("1"));
        executa(S("UPDATE PRODUTOS SET VENDA = 7.5, ESTOQUE = 10 WHERE ID = :ID"),
                {{"ID", produtoId}});
        // The fiscal services as the program puts them at the register's disposal.
        antes = TServicosFiscaisVenda::atuais();
        ConectarServicosFiscaisVenda();
    }
    void TearDown() override
    {
        caixa.reset();
        TServicosFiscaisVenda::instalar(antes);
        EmissaoSefaz::TearDown();
    }

    // Keys as the cashier types them, into whatever has the focus.
    static void tecla(QWidget *janela, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, k, m);
    }
    static void digita(QWidget *janela, const char *texto)
    {
        for (const char *c = texto; *c; ++c)
            QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, *c);
    }

    // The register opened with its float, "2*101 Enter", then Space; inside sale
    // finishing F9 (NFC-e, or `emissao`), the cash payment of what remains (F3),
    // `antesDeFinalizar` and F12.
    void vendeComNFCe(Qt::Key emissao = Qt::Key_F9, std::function<void()> antesDeFinalizar = {})
    {
        ASSERT_TRUE(TVenda().AbrirCaixa(C("50")));
        caixa = std::make_unique<TFormCaixa>();
        ASSERT_TRUE(Telas::ativa(caixa.get()));
        digita(caixa.get(), "2");
        tecla(caixa.get(), Qt::Key_Asterisk, Qt::KeypadModifier);
        digita(caixa.get(), "101");
        tecla(caixa.get(), Qt::Key_Return);
        ASSERT_EQ(caixa->BufCaixa().quantidade(), 1);
        TMemDataset noArquivo;
        ASSERT_TRUE(ItensCaixa::Le(noArquivo, caixa->ArquivoItens()));
        ASSERT_EQ(noArquivo.quantidade(), 1);

        bool finalizou = false;
        Telas::quandoAbrir([] { return qobject_cast<TFormFinalizaVenda *>(QApplication::activeModalWidget()); },
                           [&finalizou, emissao, antesDeFinalizar](QWidget *w) {
                               // the keys' shortcuts need it to be the focused window
                               // (as a window manager makes a new dialog)
                               w->windowHandle()->requestActivate();
                               EXPECT_TRUE(QTest::qWaitFor(
                                   [w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000));
                               auto &f = *static_cast<TFormFinalizaVenda *>(w);
                               tecla(&f, emissao);
                               EXPECT_EQ(f.findChild<QLineEdit *>(S("EditValor"))->text(), S("15,00"));
                               tecla(&f, Qt::Key_F3); // cash, the first payment form
                               if (antesDeFinalizar)
                                   antesDeFinalizar();
                               tecla(&f, Qt::Key_F12);
                               finalizou = f.VendaFinalizada();
                               EXPECT_FALSE(f.isVisible());
                           });
        Telas::ativa(caixa.get());
        tecla(caixa.get(), Qt::Key_Space);
        EXPECT_TRUE(finalizou) << "a venda não foi finalizada";
    }

    int vendaUnica()
    {
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM VENDAS")).asInteger(), 1);
        return valor(S("SELECT MAX(ID) FROM VENDAS")).asInteger();
    }
    Valor daVenda(int idVenda, const char *coluna)
    {
        return valor(S("SELECT %1 FROM NF WHERE ID_VENDA = :V").arg(S(coluna)), {{"V", idVenda}});
    }
    // The sale is stored whatever became of its document, and the register let it go.
    void vendaGravadaECaixaVazio(int idVenda)
    {
        EXPECT_EQ(valor(S("SELECT SUM(QTD * VALOR) FROM VENDA_ITENS WHERE ID_VENDA = :V"), {{"V", idVenda}}).asCurrency(),
                  C("15"));
        EXPECT_EQ(valor(S("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{"ID", produtoId}}).asCurrency(), C("8"));
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_VENDA = :V AND ID_FORMA_PAGAMENTO = 1 AND VALOR = 15"),
                        {{"V", idVenda}})
                      .asInteger(),
                  1);
        EXPECT_EQ(caixa->BufCaixa().quantidade(), 0);
        TMemDataset noArquivo;
        ASSERT_TRUE(ItensCaixa::Le(noArquivo, caixa->ArquivoItens()));
        EXPECT_EQ(noArquivo.quantidade(), 0);
    }

    TServicosFiscaisVenda antes;
    std::unique_ptr<TFormCaixa> caixa;
    int produtoId = 0;
};

TEST_F(CaixaNFCe, VendaDoCaixaAutorizadaGuardadaEImpressaComOQRCodeDaNota)
{
    autoriza(100, "Autorizado o uso da NF-e");
    // The consumer has no document: the cashier gives the recipient's.
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), true, S("529.982.247-25"));
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Nome/Razão"), true, S("JOAO DA SILVA"));
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido());
    const int venda = vendaUnica();
    vendaGravadaECaixaVazio(venda);

    // One request, over TLS with the issuer's certificate, accepted by the authority.
    const auto pedidos = sefaz->requisicoes();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].falha.isEmpty()) << pedidos[0].falha.toStdString();
    EXPECT_TRUE(pedidos[0].versaoTls.startsWith(S("TLSv1."))) << pedidos[0].versaoTls.toStdString();
    EXPECT_FALSE(pedidos[0].clienteCN.isEmpty());

    // The document of the sale, authorised, with its processed XML.
    EXPECT_EQ(daVenda(venda, "MOD").asInteger(), 65);
    ASSERT_EQ(daVenda(venda, "CSTAT").asInteger(), 100) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(daVenda(venda, "NPROT").asString(), S("142260000000123"));
    const QString xml = daVenda(venda, "XML").asString();
    ASSERT_TRUE(xml.contains(S("<nfeProc"))) << xml.left(300).toStdString();
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(xml.toUtf8(), S("infNFe"), saida), 0) << saida.toStdString();
    const QString erros = ValidarSchema(xml.toUtf8(), S("procNFe_v4.00.xsd"));
    ASSERT_FALSE(erros.isNull()) << "schemas ausentes";
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();

    const ConsultaXml doc(xml.toUtf8());
    ASSERT_TRUE(doc.Valido());
    EXPECT_EQ(doc.Texto(S("//n:ide/n:mod")), S("65"));
    EXPECT_EQ(doc.Texto(S("//n:infNFe/@Id")), S("NFe") + daVenda(venda, "CHAVE").asString());
    EXPECT_EQ(doc.Texto(S("//n:dest/n:CPF")), S("52998224725"));
    EXPECT_EQ(doc.Texto(S("//n:det/n:prod/n:cProd")), S("101"));
    EXPECT_EQ(doc.Texto(S("//n:det/n:prod/n:qCom")), S("2.0000"));
    EXPECT_EQ(doc.Texto(S("//n:total/n:ICMSTot/n:vNF")), S("15.00"));
    EXPECT_EQ(doc.Texto(S("//n:pag/n:detPag/n:tPag")), S("01"));
    EXPECT_EQ(doc.Texto(S("//n:pag/n:detPag/n:vPag")), S("15.00"));
    EXPECT_EQ(doc.Texto(S("//n:protNFe/n:infProt/n:cStat")), S("100"));
    const QString qrCode = doc.Texto(S("//n:infNFeSupl/n:qrCode"));
    ASSERT_FALSE(qrCode.isEmpty());

    // The receipt printed once, on the roll, whose QR code is the note's.
    ASSERT_EQ(impressos.size(), 1);
    ASSERT_GT(impressos[0].documento.quantidade(), 0);
    const QString pdf = schemas.filePath(S("caixa-nfce.pdf"));
    QString erro;
    ASSERT_TRUE(impressos[0].documento.salvaPDF(pdf, QString(), QString(), &erro)) << erro.toStdString();
    FerramentasPdf::Guarda(pdf, S("caixa-nfce.pdf"));
    // the roll's width is the setting's, in report pixels (96 a inch)
    EXPECT_NEAR(FerramentasPdf::TamanhoPagina(pdf).width(), term.config->NF_Cupom_LargBobina() * 72.0 / 96, 1.0);
    QStringList qrs;
    for (const QString &c : FerramentasPdf::LeCodigos(pdf, 1))
        if (c.startsWith(S("QR-Code:")))
            qrs << c.mid(8);
    EXPECT_EQ(qrs, QStringList{qrCode});
    const QString texto = FerramentasPdf::Texto(pdf);
    EXPECT_TRUE(texto.contains(S("142260000000123"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("CPF: 529.982.247-25"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("Dinheiro"))) << texto.toStdString();
}

TEST_F(CaixaNFCe, AutoridadeForaDoArGuardaAVendaEANotaComACausaEAvisaOCaixa)
{
    // Every service of the issuer's state on a port nobody listens to.
    QByteArray ini;
    for (const char *secao : {"NFe_SC_H", "NFCe_SC_H"})
        ini += QByteArray("[") + secao + "]\r\nNfeAutorizacao_4.00=https://127.0.0.1:1/a\r\n"
               "NfeRetAutorizacao_4.00=https://127.0.0.1:1/r\r\nNfeConsultaProtocolo_4.00=https://127.0.0.1:1/c\r\n"
               "URL-QRCode_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n"
               "URL-ConsultaNFCe_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n";
    servicos(ini);
    // The exception log is written in the current folder.
    QTemporaryDir pastaLog;
    ASSERT_TRUE(pastaLog.isValid());
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pastaLog.path()));
    struct Volta {
        QString pasta;
        ~Volta() { QDir::setCurrent(pasta); }
    } volta{anterior};
    auto log = [&] {
        QFile f(pastaLog.filePath(S("Log_Erros.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString falha = S("Falha na Transmissão: ");
    // The consumer does not give a document this time.
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), false);
    roteiro->espera(Dialogos::Tipo::Aviso, S("não foi autorizada"));
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido());
    const int venda = vendaUnica();
    vendaGravadaECaixaVazio(venda);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());

    EXPECT_EQ(daVenda(venda, "MOD").asInteger(), 65);
    EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 0);
    const QString motivo = daVenda(venda, "XMOTIVO").asString();
    // The cashier reads what failed in plain words; the codes and the address go to the log.
    EXPECT_EQ(motivo, falha + S("Sem comunicação com o serviço da SEFAZ: o servidor do serviço não aceitou a "
                                "conexão. Verifique a conexão com a internet e tente de novo em alguns minutos."));
    EXPECT_TRUE(log().contains(S("Erro Interno: 7"))) << log().toStdString();
    EXPECT_TRUE(log().contains(S("URL: https://127.0.0.1:1/a"))) << log().toStdString();
    EXPECT_TRUE(daVenda(venda, "NPROT").asString().isEmpty());
    // The signed note is kept for sending again.
    EXPECT_EQ(daVenda(venda, "CHAVE").asString().size(), 44);
    const QString xml = daVenda(venda, "XML").asString();
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(xml.toUtf8(), S("infNFe"), saida), 0) << saida.toStdString();
    EXPECT_EQ(ConsultaXml(xml.toUtf8()).Conta(S("//n:dest/n:CPF | //n:dest/n:CNPJ")), 0);
    // The cashier is told why, and nothing is printed.
    const QStringList avisos = roteiro->textos();
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_TRUE(avisos.last().contains(motivo)) << avisos.last().toStdString();
    for (const QString &a : avisos)
        EXPECT_FALSE(a.contains(S("Erro Interno")) || a.contains(S("URL:")) || a.contains(S("Could not")))
            << a.toStdString();
    EXPECT_TRUE(impressos.isEmpty());

    // Sent again, to a name that does not resolve and to the authority answering 500.
    // The request that reached the authority and brought back an error may have been
    // taken there: its reason says so (and sends to query the key).
    const int idNF = daVenda(venda, "ID").asInteger();
    struct Caso {
        const char *nome;
        QByteArray url;
        QString tecnico;
        QString frase;
        QString prefixo;
    };
    sefaz->responde("/a", {500, "<erro/>", {}, 0, false});
    const Caso casos[] = {
        {"nome que nao existe", "https://sefaz-nfce.invalid/a", S("Erro Interno: 6"),
         S("Sem comunicação com o serviço da SEFAZ: o endereço do serviço não foi encontrado. Verifique a conexão "
           "com a internet."),
         falha},
        {"autoridade responde 500", sefaz->url("/a").toUtf8(), S("Erro HTTP: 500"),
         S("O serviço da SEFAZ respondeu com erro (HTTP 500) e não processou o pedido. Tente de novo em alguns "
           "minutos; se persistir, o serviço pode estar fora do ar."),
         S("Falha na Transmissão: sem resposta da SEFAZ, que pode ter recebido o documento; consultar a chave - ")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray outro;
        for (const char *secao : {"NFe_SC_H", "NFCe_SC_H"})
            outro += QByteArray("[") + secao + "]\r\nNfeAutorizacao_4.00=" + c.url + "\r\n"
                     "URL-QRCode_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n"
                     "URL-ConsultaNFCe_2.00=https://hom.sat.sef.sc.gov.br/nfce/consulta\r\n";
        servicos(outro);
        QFile::remove(pastaLog.filePath(S("Log_Erros.txt")));
        TFiscal f(term.dm.get(), term.config.get());
        f.TransmitirNF(idNF, 65, 0);
        EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 0);
        EXPECT_EQ(daVenda(venda, "XMOTIVO").asString(), c.prefixo + c.frase);
        EXPECT_TRUE(log().contains(c.tecnico)) << log().toStdString();
        EXPECT_TRUE(log().contains(S("URL: ") + QString::fromUtf8(c.url))) << log().toStdString();
    }
    EXPECT_EQ(sefaz->requisicoes().size(), 1);
    EXPECT_TRUE(impressos.isEmpty());
}

// A note that cannot be built (its product has no CFOP): the sale is kept, the
// cashier is told in plain words which field stopped it, and the note stays
// pending without XML. Issued again from the sales list once the field is put
// right, it is built again from its rows, sent and printed.
TEST_F(CaixaNFCe, NotaQueNaoSeMontaFicaPendenteEEhRefeitaDasLinhas)
{
    autoriza(100, "Autorizado o uso da NF-e");
    executa(S("UPDATE PRODUTOS_TRIB SET CFOP = ''"));
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), false);
    roteiro->espera(Dialogos::Tipo::Aviso, S("A venda foi gravada, mas a NFC-e não foi autorizada"));
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido());
    const int venda = vendaUnica();
    vendaGravadaECaixaVazio(venda);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_TRUE(impressos.isEmpty());

    const QString aviso = roteiro->textos().last();
    EXPECT_TRUE(aviso.contains(S("Campo CFOP"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(S("ficou pendente"))) << aviso.toStdString();
    for (const char *tecnico : {"%TAGNIVEL%", "Exception", "Element '", "-->", "{http"})
        EXPECT_FALSE(aviso.contains(S(tecnico))) << tecnico << ": " << aviso.toStdString();
    EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(daVenda(venda, "XMOTIVO").asString().contains(S("CFOP"))) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(daVenda(venda, "XML").asString().isEmpty());

    // The operator puts the note's item right and issues it again from the sales list.
    const int idNF = daVenda(venda, "ID").asInteger();
    executa(S("UPDATE NF_ITENS SET CFOP = '5102' WHERE ID_NF = :ID"), {{"ID", idNF}});
    TServicosFiscaisVenda::atuais().ImprimirCupom(idNF);
    EXPECT_TRUE(roteiro->cumprido());
    ASSERT_EQ(sefaz->requisicoes().size(), 1);
    EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 100) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(daVenda(venda, "XML").asString().contains(S("<nfeProc")));
    EXPECT_EQ(impressos.size(), 1);
}

// Without an answer from the authority the NFC-e stays pending with the customer
// given at the sale; sent again as the NF list's Transmitir sends it, it goes with
// that customer, and nobody is asked for the document again.
TEST_F(CaixaNFCe, PendenteReenviadaLevaOConsumidorDadoNaVenda)
{
    autoriza(100, "Autorizado o uso da NF-e");
    sefaz->enfileira("/a", SefazFalsa::Cenario{503, "Servico indisponivel", {}, 0, false});
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), true, S("529.982.247-25"));
    roteiro->espera(Dialogos::Tipo::EntradaTexto, S("Nome/Razão"), true, S("JOAO DA SILVA"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("não foi autorizada"));
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido());
    const int venda = vendaUnica();
    ASSERT_EQ(daVenda(venda, "CSTAT").asInteger(), 0);
    EXPECT_TRUE(impressos.isEmpty());
    const int idNF = daVenda(venda, "ID").asInteger();
    const QString chave = daVenda(venda, "CHAVE").asString();

    // The list's Transmitir: PedirDocumento on, the status read on the row. The 503
    // came from the authority's side, which may have taken the note: its key is queried
    // first, and the authority does not know it.
    sefaz->gera("/c", [](const SefazFalsa::Requisicao &r) {
        return SefazFalsa::Cenario{
            200, {},
            "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>"
            "SC-1</verAplic><cStat>217</cStat><xMotivo>Rejeicao: NF-e nao consta na base de dados da SEFAZ</xMotivo>"
            "<cUF>42</cUF><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto><chNFe>" + entre(r.corpo, "chNFe")
                + "</chNFe></retConsSitNFe>",
            0, false};
    });
    const qsizetype mostrados = roteiro->mostrados().size();
    TFiscal f(term.dm.get(), term.config.get());
    f.PedirDocumento = true;
    f.TransmitirNF(idNF, 65, 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), mostrados) << roteiro->textos().join(S(" | ")).toStdString();
    ASSERT_EQ(daVenda(venda, "CSTAT").asInteger(), 100) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(daVenda(venda, "CHAVE").asString(), chave);
    const ConsultaXml doc(daVenda(venda, "XML").asString().toUtf8());
    ASSERT_TRUE(doc.Valido());
    EXPECT_EQ(doc.Texto(S("//n:dest/n:CPF")), S("52998224725"));
    // The receipt names the consumer.
    ASSERT_EQ(impressos.size(), 1);
    const QString pdf = schemas.filePath(S("reenviada.pdf"));
    QString erro;
    ASSERT_TRUE(impressos[0].documento.salvaPDF(pdf, QString(), QString(), &erro)) << erro.toStdString();
    const QString texto = FerramentasPdf::Texto(pdf);
    EXPECT_TRUE(texto.contains(S("CPF: 529.982.247-25"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(S("CONSUMIDOR NÃO IDENTIFICADO"))) << texto.toStdString();
}

// A CPF that belongs to a registered client names it: the cashier is not asked
// for the name, and the note carries the name of the register.
TEST_F(CaixaNFCe, CPFDeClienteCadastradoUsaONomeDoCadastro)
{
    autoriza(100, "Autorizado o uso da NF-e");
    executa(S("INSERT INTO CLIENTES (INDIEDEST, CPF, RAZAO, LOGRADOURO, NUMERO, BAIRRO, COD_MUNIC, MUNICIPIO, UF, CEP, "
              "ATIVO) VALUES (9, '52998224725', 'MARIA CADASTRADA', 'RUA A', '10', 'CENTRO', 4205407, "
              "'FLORIANOPOLIS', 'SC', 88010000, TRUE)"));
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), true, S("529.982.247-25"));
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido());
    for (const Dialogos::Pedido &p : roteiro->mostrados())
        EXPECT_NE(p.tipo, Dialogos::Tipo::EntradaTexto) << p.instrucao.toStdString();
    const int venda = vendaUnica();
    ASSERT_EQ(daVenda(venda, "CSTAT").asInteger(), 100) << daVenda(venda, "XMOTIVO").asString().toStdString();
    // (in homologation the recipient's name is the environment's fixed text)
    EXPECT_EQ(ConsultaXml(daVenda(venda, "XML").asString().toUtf8()).Texto(S("//n:dest/n:CPF")), S("52998224725"));
}

// An NFC-e issued in contingency keeps its key: a send that gets no answer leaves
// it in contingency (99) with its key, and the next send goes under that same key.
TEST_F(CaixaNFCe, ContingenciaSemRespostaContinuaCom99ESuaChave)
{
    autoriza(100, "Autorizado o uso da NF-e");
    term.config->setNF_Contigencia(true);
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), false);
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido());
    const int venda = vendaUnica();
    ASSERT_EQ(daVenda(venda, "CSTAT").asInteger(), 99) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    const int idNF = daVenda(venda, "ID").asInteger();
    const QString chave = daVenda(venda, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);

    term.config->setNF_Contigencia(false);
    sefaz->enfileira("/a", SefazFalsa::Cenario{503, "Servico indisponivel", {}, 0, false});
    roteiro->espera(Dialogos::Tipo::Aviso, S("continua com a sua chave"));
    {
        TFiscal f(term.dm.get(), term.config.get());
        f.PedirDocumento = true;
        f.TransmitirNF(idNF, 65, 99);
    }
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    ASSERT_EQ(sefaz->requisicoes().size(), 1);
    EXPECT_TRUE(sefaz->requisicoes()[0].corpo.contains("Id=\"NFe" + chave.toLatin1() + "\""));
    EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 99);
    EXPECT_EQ(daVenda(venda, "CHAVE").asString(), chave);
    EXPECT_TRUE(daVenda(venda, "XML").asString().contains(S("Id=\"NFe") + chave + S("\"")));
    EXPECT_TRUE(daVenda(venda, "XMOTIVO").asString().startsWith(S("Falha na Transmissão")));

    // The authority answers now: authorised under the key handed to the customer.
    {
        TFiscal f(term.dm.get(), term.config.get());
        f.PedirDocumento = true;
        f.TransmitirNF(idNF, 65, 99);
    }
    ASSERT_EQ(sefaz->requisicoes().size(), 2);
    EXPECT_TRUE(sefaz->requisicoes()[1].corpo.contains("Id=\"NFe" + chave.toLatin1() + "\""));
    EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 100) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(daVenda(venda, "CHAVE").asString(), chave);
}

// Contingency is the shop's switch: switched at another terminal of the database, it
// holds at this register from the next sale on, without a restart. Switched on there,
// the sale's NFC-e is issued offline (99, tpEmis 9, nothing sent, the receipt printed);
// switched off there, the sale's NFC-e goes to the authority.
struct CasoVendaOutroTerminal {
    const char *nome;
    bool aqui, noOutro; // contingency as this register loaded it, and as the other stores it
};
void PrintTo(const CasoVendaOutroTerminal &c, std::ostream *os) { *os << c.nome; }

class VendaComAContingenciaDoOutroTerminal : public CaixaNFCe,
                                              public ::testing::WithParamInterface<CasoVendaOutroTerminal>
{
};

TEST_P(VendaComAContingenciaDoOutroTerminal, NotaDaVendaSegueOQueEstaGuardado)
{
    const CasoVendaOutroTerminal &c = GetParam();
    autoriza(100, "Autorizado o uso da NF-e");
    term.config->setNF_Contigencia(c.aqui);
    // The other register: its own program folder and settings, the same database.
    Terminal outro;
    outro.abre(term.pasta.filePath(S("db.fdb")), tcWindowsLocalEmbarcado, 2);
    if (HasFatalFailure())
        return;
    outro.config->setNF_Contigencia(c.noOutro);
    ASSERT_EQ(term.config->NF_Contigencia(), c.aqui); // as this register loaded it

    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), false);
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    const int venda = vendaUnica();
    vendaGravadaECaixaVazio(venda);
    const QString chave = daVenda(venda, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    if (c.noOutro) {
        EXPECT_TRUE(sefaz->requisicoes().isEmpty());
        EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 99) << daVenda(venda, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(daVenda(venda, "XMOTIVO").asString(), S("Gerada em contingência, transmitir o mais rápido possível!"));
        EXPECT_EQ(chave.mid(34, 1), S("9"));
        EXPECT_EQ(tag(daVenda(venda, "XML").asString(), S("tpEmis")), S("9"));
        EXPECT_FALSE(impressos.isEmpty());
    } else {
        ASSERT_EQ(sefaz->requisicoes().size(), 1);
        EXPECT_EQ(entre(sefaz->requisicoes()[0].corpo, "tpEmis"), "1");
        EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 100) << daVenda(venda, "XMOTIVO").asString().toStdString();
        EXPECT_EQ(chave.mid(34, 1), S("1"));
    }
    EXPECT_EQ(term.config->NF_Contigencia(), c.noOutro);
}

INSTANTIATE_TEST_SUITE_P(, VendaComAContingenciaDoOutroTerminal,
                         ::testing::Values(CasoVendaOutroTerminal{"LigadaNoOutro", false, true},
                                           CasoVendaOutroTerminal{"DesligadaNoOutro", true, false}),
                         [](const ::testing::TestParamInfo<CasoVendaOutroTerminal> &i) {
                             return std::string(i.param.nome);
                         });

// In contingency the register's NFC-e is signed offline and uses no contingency
// server: whatever server the shop stored, one that is not a number included, the sale
// is stored, its NFC-e issued in contingency (99, tpEmis 9, nothing sent) and its
// receipt printed, with nothing said of the server.
class VendaNaContingenciaComOServidorGuardado : public CaixaNFCe, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(VendaNaContingenciaComOServidorGuardado, NFCeEmitidaOfflineEImpressa)
{
    autoriza(100, "Autorizado o uso da NF-e");
    term.config->GravaConfig(S("NF_SERVIDOR_OFFLINE"), S(GetParam()));
    term.config->setNF_Contigencia(true);
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), false);
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    for (const QString &t : roteiro->textos())
        EXPECT_FALSE(t.contains(S("NF_SERVIDOR_OFFLINE"))) << t.toStdString();
    const int venda = vendaUnica();
    vendaGravadaECaixaVazio(venda);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 99) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(daVenda(venda, "XMOTIVO").asString(), S("Gerada em contingência, transmitir o mais rápido possível!"));
    const QString chave = daVenda(venda, "CHAVE").asString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(34, 1), S("9"));
    EXPECT_EQ(tag(daVenda(venda, "XML").asString(), S("tpEmis")), S("9"));
    // The consumer's copy and the establishment's.
    EXPECT_EQ(impressos.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(, VendaNaContingenciaComOServidorGuardado, ::testing::Values("0", "RS"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return std::string(i.param == std::string("RS") ? "ServidorIlegivel" : "ServidorRS");
                         });

TEST_F(CaixaNFCe, RejeicaoGuardaAVendaEAvisaOCaixaComOCodigoEOMotivo)
{
    autoriza(778, "Rejeicao: Informado NCM inexistente");
    roteiro->espera(Dialogos::Tipo::EntradaCNPJCPF, S("CNPJ ou CPF"), false);
    roteiro->espera(Dialogos::Tipo::Aviso, S("não foi autorizada:\n778 - Rejeicao: Informado NCM inexistente"));
    vendeComNFCe();
    EXPECT_TRUE(roteiro->cumprido());
    const int venda = vendaUnica();
    vendaGravadaECaixaVazio(venda);
    EXPECT_EQ(sefaz->requisicoes().size(), 1);
    EXPECT_EQ(daVenda(venda, "CSTAT").asInteger(), 778);
    EXPECT_EQ(daVenda(venda, "XMOTIVO").asString(), S("Rejeicao: Informado NCM inexistente"));
    EXPECT_TRUE(daVenda(venda, "NPROT").asString().isEmpty());
    EXPECT_TRUE(impressos.isEmpty());
}

// Runs `passo` once `pronto` holds, checked on the event loop every 20 ms (so
// the modal window it waits for runs its own loop, not one nested in a check).
void quandoPronto(std::function<bool()> pronto, std::function<void()> passo)
{
    auto *t = new QTimer;
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    QObject::connect(t, &QTimer::timeout, [t, inicio, pronto, passo] {
        if (!pronto()) {
            if (inicio->elapsed() > 30000) {
                ADD_FAILURE() << "a janela esperada não chegou";
                t->deleteLater();
                t->stop();
            }
            return;
        }
        t->stop();
        t->deleteLater();
        passo();
    });
    t->start(20);
}

// F10: the sale's NF-e opens in its header editor and at once its items; the
// operator closes the items, gives the client and saves (the signed note stored
// with status 0); the NF-e list then opens and transmits it to the authority.
TEST_F(CaixaNFCe, VendaComNFeAbreEditorEItensEAListaTransmiteANotaSalva)
{
    autoriza(100, "Autorizado o uso da NF-e");
    term.config->setAtivaNFE55(true);
    RegistraFormulariosFiscal();
    const int cliente = valor(S("INSERT INTO CLIENTES (INDIEDEST, CPF, RAZAO, LOGRADOURO, NUMERO, BAIRRO, COD_MUNIC, "
                                "MUNICIPIO, UF, CEP, ATIVO) VALUES (9, '11144477735', 'CLIENTE DA NFE', 'RUA A', '10', "
                                "'CENTRO', 4205407, 'FLORIANOPOLIS', 'SC', 88010000, TRUE) RETURNING ID"))
                            .asInteger();
    roteiro->aceitaAvisos(); // the silent build of the items' close, before the client is given
    int itensVistos = -1, idItens = 0;
    QString xmlAoSalvar, chaveAoSalvar;
    int statusAoSalvar = -1;
    bool transmitiu = false;
    vendeComNFCe(Qt::Key_F10, [&] {
        quandoPronto([&] {
            auto *itens = qobject_cast<TFormNF_Itens *>(QApplication::activeModalWidget());
            return itens && itens->isVisible() && itens->QtdItens() > 0;
        }, [&] {
            auto *itens = qobject_cast<TFormNF_Itens *>(QApplication::activeModalWidget());
            itensVistos = itens->QtdItens();
            idItens = itens->ID_NF();
            itens->close();
            quandoPronto([&] {
                auto *ed = qobject_cast<TFormNF_2 *>(QApplication::activeModalWidget());
                return ed && !ed->findChild<TFormNF_Itens *>() && ed->Salvo();
            }, [&] {
                auto *ed = qobject_cast<TFormNF_2 *>(QApplication::activeModalWidget());
                QTest::mouseDClick(ed->findChild<QGroupBox *>(S("GroupBoxIDCliente")), Qt::LeftButton);
                auto *caixa = ed->findChild<QLineEdit *>(S("EditIDCliente"));
                caixa->setFocus();
                caixa->selectAll();
                QTest::keyClicks(caixa, QString::number(cliente));
                QTest::keyClick(caixa, Qt::Key_Return);
                QTest::mouseClick(ed->findChild<QPushButton *>(S("btnSalvar")), Qt::LeftButton);
                EXPECT_FALSE(ed->isVisible());
                xmlAoSalvar = daVenda(vendaUnica(), "XML").asString();
                chaveAoSalvar = daVenda(vendaUnica(), "CHAVE").asString();
                statusAoSalvar = daVenda(vendaUnica(), "CSTAT").asInteger();
                quandoPronto([&] {
                    auto *lista = qobject_cast<TFormNF *>(QApplication::activeModalWidget());
                    return lista && lista->isVisible() && lista->findChild<QPushButton *>(S("btnTransmitir"))->isEnabled();
                }, [&] {
                    auto *lista = qobject_cast<TFormNF *>(QApplication::activeModalWidget());
                    QTest::mouseClick(lista->findChild<QPushButton *>(S("btnTransmitir")), Qt::LeftButton);
                    transmitiu = true;
                    lista->close();
                });
            });
        });
    });
    const int venda = vendaUnica();
    vendaGravadaECaixaVazio(venda);
    const int idNF = daVenda(venda, "ID").asInteger();
    EXPECT_EQ(idItens, idNF);
    EXPECT_EQ(itensVistos, 1);
    // Saved by the editor: the signed note and its key, status 0.
    EXPECT_EQ(statusAoSalvar, 0);
    EXPECT_EQ(chaveAoSalvar.size(), 44);
    EXPECT_TRUE(xmlAoSalvar.contains(S("<Signature"))) << xmlAoSalvar.left(200).toStdString();
    // Transmitted by the list over TLS and authorised.
    ASSERT_TRUE(transmitiu);
    const auto pedidos = sefaz->requisicoes();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].falha.isEmpty()) << pedidos[0].falha.toStdString();
    EXPECT_TRUE(pedidos[0].versaoTls.startsWith(S("TLSv1.")));
    EXPECT_EQ(daVenda(venda, "MOD").asInteger(), 55);
    ASSERT_EQ(daVenda(venda, "CSTAT").asInteger(), 100) << daVenda(venda, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(daVenda(venda, "ID_CLIENTE").asInteger(), cliente);
    const QString xml = daVenda(venda, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<nfeProc")));
    EXPECT_EQ(tag(xml, S("CPF")), S("11144477735"));
    EXPECT_EQ(tag(xml, S("vNF")), S("15.00"));
    TRegistroFormularios::limpa();
}

} // namespace
