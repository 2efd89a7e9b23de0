/*
 * Builds the request text from the fields of one class and reads the answer text into another,
 * which owns the list of codes found. The two objects share no state: the caller must put the
 * answer in XmlRetorno before calling LerXml.
 */
#include "nfe/messages/ZIDeAdmCSCNFCe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeGerador.h"

QString TAdmCSCNFCe::GerarXml() const
{
    QString revogado;
    // Padding gives the number six digits, so 1 becomes 000001, and a longer number is not cut.
    // For the other operations revogado stays empty and adds nothing.
    if (indOp == TIndOperacaoCSC::iocRevogar)
        revogado = QStringLiteral("<dadosCsc><idCsc>") + QString::number(idCsc).rightJustified(6, QLatin1Char('0'))
                   + QStringLiteral("</idCsc><codigoCsc>") + EscaparTextoXml(codigoCsc)
                   + QStringLiteral("</codigoCsc></dadosCsc>");
    return QStringLiteral("<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"") + EscaparTextoXml(Versao)
           + QStringLiteral("\"><tpAmb>") + TipoAmbienteParaTexto(tpAmb) + QStringLiteral("</tpAmb><indOp>")
           + IndOperacaoCSCToStr(indOp) + QStringLiteral("</indOp><raizCNPJ>") + EscaparTextoXml(raizCNPJ)
           + QStringLiteral("</raizCNPJ>") + revogado + QStringLiteral("</admCscNFCe>");
}

TRetdadosCscCollectionItem *TRetdadosCscCollection::New()
{
    // Each item has its own allocation, so the returned pointer survives growth of the list, until
    // Clear or its destruction.
    m_itens.push_back(std::make_unique<TRetdadosCscCollectionItem>());
    return m_itens.back().get();
}

TRetAdmCSCNFCe::TRetAdmCSCNFCe() : m_dadosCsc(std::make_unique<TRetdadosCscCollection>()) {}

TRetAdmCSCNFCe::~TRetAdmCSCNFCe() = default;

bool TRetAdmCSCNFCe::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz, {QStringLiteral("retAdmCscNFCe")}, {kNamespaceNFe});
        bool ok = false;
        versao = Atributo(raiz, "versao");
        tpAmb = AmbienteLeniente(Texto(raiz, "tpAmb"));
        indOp = StrToIndOperacaoCSC(ok, Texto(raiz, "indOp"));
        cStat = InteiroObrigatorio(raiz, "cStat");
        xMotivo = Texto(raiz, "xMotivo");
        // Without this a second read would append to the old codes. It frees the items, so
        // pointers taken earlier become invalid.
        m_dadosCsc->Clear();
        for (const TZIDeXmlNode *d : Todos(raiz, "dadosCsc")) {
            TRetdadosCscCollectionItem *item = m_dadosCsc->New();
            item->idCsc = Inteiro(d, "idCsc");
            item->CSC = Texto(d, "codigoCsc");
        }
        return true;
    });
}
