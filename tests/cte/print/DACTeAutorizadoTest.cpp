// The A4 DACTE of a CT-e as the authority authorised it: sent to the fake
// authority, saved as "<key>-cte.xml", read back by a fresh component and
// printed to PDF; the barcode, the protocol and the QR code as a reader finds
// them must be what was sent and what was answered.
#include "../componente/AjudaComponenteCTe.h"
#include "FerramentasPdf.h"
#include "ImpressaoGravada.h"

#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeDACTeRLRetrato.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/autoridade/AutoridadeTeste.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cte;

namespace {

const QByteArray NsCTe = "http://www.portalfiscal.inf.br/cte";
const QByteArray Wsdl = "http://www.portalfiscal.inf.br/cte/wsdl/";

struct Envio {
    const char *nome;
    TModeloCTe modelo;
    const char *fixture;
    const char *entrada; // the services table's entry
    QByteArray caminho, servico, operacao, resultado, raizResposta;
    const char *assinado; // the signed element of the request
    const char *schema;
    // What the authority answers: a protocol number and a receipt moment of each
    // case's own, so one document's answer cannot pass for another's.
    const char *nProt;
    const char *dhRecbto;
    const char *recebido; // dhRecbto as the DACTE prints it
};

QString Plano(const QString &texto)
{
    return QString(texto).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

class DACTeDoAutorizado : public AutoridadeTeste, public ::testing::WithParamInterface<Envio>
{
protected:
    void SetUp() override
    {
        AutoridadeTeste::SetUp();
        if (HasFatalFailure())
            return;
        TfrmDACTeRLRetrato::Registrar();
        const Envio &e = GetParam();
        sefaz->exigeSchema(e.caminho, Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte/")
                                          + QLatin1String(e.schema));
        sefaz->exigeAssinatura(e.caminho, e.assinado, "infCte");
        sefaz->exigeServico(e.caminho, Wsdl + e.servico, Wsdl + e.servico + "/" + e.operacao);
        sefaz->gera(e.caminho, [this, e](const SefazFalsa::Requisicao &r) {
            static const QRegularExpression id(QStringLiteral("Id=\"CTe(\\d{44})\""));
            static const QRegularExpression dig(QStringLiteral("<(?:\\w+:)?DigestValue>([^<]+)<"));
            const QString texto = QString::fromUtf8(r.pedido);
            chaveEnviada = id.match(texto).captured(1);
            qrEnviado = Um(r.pedido, "//c:infCTeSupl/c:qrCodCTe");
            const QByteArray prot = "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>PR-v4.0.1</verAplic>"
                                    "<chCTe>" + chaveEnviada.toLatin1() + "</chCTe><dhRecbto>" + e.dhRecbto
                                    + "</dhRecbto><nProt>" + e.nProt + "</nProt><digVal>"
                                    + dig.match(texto).captured(1).toLatin1()
                                    + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>"
                                      "</infProt></protCTe>";
            return respostaSoap(e.resultado, Wsdl + e.servico,
                                "<" + e.raizResposta + " xmlns=\"" + NsCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                "<cUF>41</cUF><verAplic>PR-v4.0.1</verAplic><cStat>100</cStat><xMotivo>Lote processado"
                                "</xMotivo>" + prot + "</" + e.raizResposta + ">");
        });
    }

    // Sends the fixture of the case through a component saving its files; the
    // name of the "-cte.xml" it saved. With `dacte` the component prints what was
    // authorised as part of the sending.
    QString EnviaESalva(TZIDeCTeDACTEClass *dacte = nullptr)
    {
        const Envio &e = GetParam();
        std::unique_ptr<TZIDeCTe> c = NovoComponenteCTe(e.modelo, pasta.path());
        c->SetDACTE(dacte);
        QByteArray ini = "[CTe_PR_H]\r\n" + QByteArray(e.entrada) + "=" + url(e.caminho) + "\r\nURL-QRCode=http://www.fazenda.pr.gov.br/cte/qrcode\r\n";
        for (const char *secao : {"CTeOS", "CTeSimp"})
            ini += QByteArray("[") + secao + "_PR_H]\r\nUsar=CTe_PR_H\r\n";
        apontar(*c, ini);
        c->Configuracoes().Arquivos().setSalvar(true);
        Conhecimento *k = AdicionarDoDado(*c, e.fixture);
        QStringList log;
        c->OnGerarLog = [&log](const QString &l, bool &) { log << l; };
        EXPECT_TRUE(c->Enviar(QStringLiteral("42"), dacte != nullptr)) << log.join(u'\n').toStdString();
        semFalha(pedidos(e.caminho));
        EXPECT_EQ(pedidos(e.caminho).size(), 1);
        EXPECT_TRUE(k->Confirmado());
        return k->CalcularNomeArquivoCompleto();
    }

    QString chaveEnviada, qrEnviado;
    QTemporaryDir saida;
};

TEST_P(DACTeDoAutorizado, ChaveProtocoloEQRCodeComoEnviados)
{
    const Envio &e = GetParam();
    const QString arquivo = EnviaESalva();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(chaveEnviada.size(), 44);
    ASSERT_TRUE(qrEnviado.contains(chaveEnviada)) << qrEnviado.toStdString();
    EXPECT_EQ(QFileInfo(arquivo).fileName(), chaveEnviada + QStringLiteral("-cte.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    const QByteArray gravado = f.readAll();
    EXPECT_EQ(Um(gravado, "//c:protCTe/c:infProt/c:nProt"), QString::fromLatin1(e.nProt));
    const QString qrGravado = Um(gravado, "//c:infCTeSupl/c:qrCodCTe");
    EXPECT_EQ(qrGravado, qrEnviado);

    // A component that knows nothing of the send reads the file and prints it.
    TZIDeCTe leitor;
    TZIDeCTeDACTeRL dacte;
    dacte.SetZIDeCTE(&leitor);
    dacte.setPathPDF(saida.path());
    dacte.MostraPreview = false;
    ASSERT_TRUE(leitor.Conhecimentos().LoadFromFile(arquivo));
    ASSERT_EQ(leitor.Conhecimentos().Count(), 1);
    leitor.Conhecimentos().ImprimirPDF();
    const QString pdf = dacte.ArquivoPDF();
    EXPECT_EQ(pdf, saida.path() + QStringLiteral("/") + chaveEnviada + QStringLiteral("-cte.pdf"));
    FerramentasPdf::Guarda(pdf, QStringLiteral("dacte-autorizado-") + QLatin1String(e.nome) + QStringLiteral(".pdf"));

    const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
    const QString lidos = codigos.join(u'\n');
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + chaveEnviada)) << lidos.toStdString();
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + qrGravado)) << lidos.toStdString();
    EXPECT_EQ(codigos.filter(QRegularExpression(QStringLiteral("^QR-Code:"))).size(), 1) << lidos.toStdString();

    const QString texto = Plano(FerramentasPdf::Texto(pdf, 1));
    EXPECT_TRUE(texto.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromLatin1(e.nProt) + QStringLiteral(" ") + QLatin1String(e.recebido)))
        << texto.toStdString();
}

// Printing on: the sending itself prints the DACTE of the document it has just had
// authorised, with the protocol the authority answered and the key it was sent with.
TEST_P(DACTeDoAutorizado, ImpressoNoEnvioComOProtocolo)
{
    const Envio &e = GetParam();
    ImpressaoGravada::SaidaGravada impressora;
    TZIDeCTeDACTeRL dacte;
    dacte.MostraPreview = false;
    EnviaESalva(&dacte);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(chaveEnviada.size(), 44);
    ASSERT_EQ(impressora.pedidos.size(), 1u);
    const auto &pedido = impressora.pedidos.front();
    EXPECT_FALSE(pedido.preview);
    ASSERT_GE(pedido.documento.quantidade(), 1);
    const QString texto = Plano(ImpressaoGravada::TextoTudo(pedido.documento));
    EXPECT_TRUE(texto.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromLatin1(e.nProt) + QStringLiteral(" ") + QLatin1String(e.recebido)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(ZIDeDFeUtil::FormatarChaveAcesso(chaveEnviada))) << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, DACTeDoAutorizado,
    ::testing::Values(Envio{"Rodoviario", TModeloCTe::moCTe, "cte-normal.xml", "CTeRecepcaoSinc_4.00",
                            "/ws/CTeRecepcaoSincV4", "CTeRecepcaoSincV4", "cteRecepcao", "cteRecepcaoResult", "retCTe", "CTe", "cte_v4.00.xsd",
                            "141260000000101", "2026-12-12T10:15:00-03:00", "12/12/2026 10:15:00"},
                      Envio{"CTeOS", TModeloCTe::moCTeOS, "cteos.xml", "CTeRecepcaoOS_4.00", "/ws/CTeRecepcaoOSV4",
                            "CTeRecepcaoOSV4", "cteRecepcaoOS", "cteRecepcaoOSResult", "retCTeOS", "CTeOS", "cteOS_v4.00.xsd", "141260000000202",
                            "2026-12-12T11:16:01-03:00", "12/12/2026 11:16:01"},
                      Envio{"Simplificado", TModeloCTe::moCTeSimp, "ctesimp.xml", "CTeRecepcaoSimp_4.00",
                            "/ws/CTeRecepcaoSimpV4", "CTeRecepcaoSimpV4", "cteRecepcaoSimp", "cteRecepcaoSimpResult",
                            "retCTeSimp", "CTeSimp",
                            "cteSimp_v4.00.xsd", "141260000000303", "2026-12-12T12:17:02-03:00",
                            "12/12/2026 12:17:02"}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
