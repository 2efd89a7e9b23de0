#include "nfe/events/InutNFe.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeValorXml.h"
#include "dfe/xml/ZIDeXmlWriter.h"
#include "platform/core/ValidadorDocumento.h"

namespace {

// Zero-padded to `largura`; a longer number keeps only its first digits.
QString Fixo(qlonglong numero, int largura)
{
    return QString::number(numero).rightJustified(largura, QLatin1Char('0'), true);
}

QString Elemento(const char *tag, const QString &conteudo)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), conteudo.toHtmlEscaped());
}

} // namespace

void TinutNFe::GerarXml(QString &xml)
{
    const QString documento = ValidadorDocumento::caracteresDocumento(CNPJCPF);
    // A CPF takes 14 positions with "000" in front, as in the access key, so the
    // Id keeps its 41 digits. Mato Grosso takes the CPF in its own element; the
    // others have only the CNPJ element, of 14 digits.
    const bool cpf = documento.size() == 11;
    const bool cpfMT = cUF == 51 && cpf;
    const QString docId = cpf ? QStringLiteral("000") + documento : documento;
    const QString ano4 = Fixo(ano, 4);
    Id = QStringLiteral("ID") + Fixo(cUF, 2) + ano4.mid(2, 2) + docId + Fixo(mod, 2) + Fixo(serie, 3) +
         Fixo(nNFIni, 9) + Fixo(nNFFin, 9);
    if (ano > 2000)
        ano -= 2000;

    xml = QStringLiteral("<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"%1\">")
              .arg(versao.toHtmlEscaped());
    xml += QStringLiteral("<infInut Id=\"%1\">").arg(Id.toHtmlEscaped());
    xml += Elemento("tpAmb", TpAmbParaStr(tpAmb));
    xml += Elemento("xServ", QStringLiteral("INUTILIZAR"));
    xml += Elemento("cUF", QString::number(cUF));
    xml += Elemento("ano", QString::number(ano));
    xml += Elemento(cpfMT ? "CPF" : "CNPJ", cpfMT ? documento : docId);
    xml += Elemento("mod", QString::number(mod));
    xml += Elemento("serie", QString::number(serie));
    xml += Elemento("nNFIni", QString::number(nNFIni));
    xml += Elemento("nNFFin", QString::number(nNFFin));
    // Trimmed and cleaned as every text of the writers (accents, double spaces,
    // line breaks), then escaped.
    xml += Elemento("xJust", FiltrarTextoConteudo(true, xJust.trimmed(), true, true, QStringLiteral(";")).trimmed());
    xml += QStringLiteral("</infInut></inutNFe>");

    if (!Signature.URI.isEmpty()) {
        Signature.GerarXml();
        xml += Signature.Gerador().ArquivoFormatoXML();
    }
}
