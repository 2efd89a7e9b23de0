/*
 * Supplies sample NF-e texts and XML checks to the tests that work on processed documents. The
 * signed sample is made from the unsigned one by generating a Signature element and inserting it
 * into the text, so both share the same content. Other helpers write a text to a temporary folder,
 * find the schema folder, and test a text for well-formedness or against a schema file. The
 * helpers that check or look something up report through a QString, where empty means no error for
 * the checks and not found for the folder.
 */
#include "ApoioProc.h"

#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeGerador.h"
#include "testutil/Ambiente.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace ApoioProc {

// The access key in the Id repeats other fields: state 35, year and month 2612, the issuer's CNPJ,
// model 55, series 1, number 1, cNF 12345678 and cDV 0. Changing one of these means changing the
// key, its check digit and kChave as well. The text must also end in the two closing tags with
// nothing between them, since NFeAssinada searches for exactly that.
QString NFeSemAssinatura()
{
    // A schema-valid NF-e 4.00 of the homologation environment, without its signature.
    static const char *const kNFe = R"(<?xml version="1.0" encoding="UTF-8"?>
<NFe xmlns="http://www.portalfiscal.inf.br/nfe"><infNFe Id="NFe35261211222333000181550010000000011123456780" versao="4.00"><ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie><nNF>1</nNF><dhEmi>2026-12-12T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>Trovex 0.1</verProc></ide><emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111111111111</IE><CRT>1</CRT></emit><dest><CPF>11144477735</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome><enderDest><xLgr>AVENIDA PAULISTA</xLgr><nro>1000</nro><xBairro>BELA VISTA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest><indIEDest>9</indIEDest></dest><det nItem="1"><prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>CAFE TORRADO E MOIDO 500G</xProd><NCM>09012100</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>15.5000000000</vUnCom><vProd>31.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>15.5000000000</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS></imposto></det><total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>31.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>31.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>31.00</vPag></detPag></pag><infAdic><infCpl>Café &amp; açúcar: documento de teste</infCpl></infAdic></infNFe></NFe>)";
    return QString::fromUtf8(kNFe);
}

QString NFeAssinada()
{
    // The reference must be # followed by the Id of infNFe, so it is built from kChave, which
    // equals the key inside the sample.
    TSignature s(QStringLiteral("#NFe") + kChave, QStringLiteral("n4Zj1bO3cQ6U0zM8rM3Y0m1l3aI="),
                 QStringLiteral("c2lnbmF0dXJl"), QStringLiteral("Y2VydGlmaWNhZG8="));
    // This has to run first, because it produces the text read from Gerador() below.
    s.GerarXml();
    QString nfe = NFeSemAssinatura();
    // The Signature goes in after infNFe and inside NFe, as its sibling. If the closing tags were
    // not adjacent, replace would find nothing and the unsigned text would come back without any
    // error.
    nfe.replace(QStringLiteral("</infNFe></NFe>"), QStringLiteral("</infNFe>") + s.Gerador().ArquivoFormatoXML()
                                                       + QStringLiteral("</NFe>"));
    return nfe;
}

QString Gravar(const QTemporaryDir &dir, const QString &nome, const QString &texto)
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    // An existing file of that name is emptied first. The path is returned even if the file cannot
    // be opened, so a caller notices that only when reading. On success f closes as the function
    // returns, so the content is complete by then.
    if (f.open(QIODevice::WriteOnly))
        f.write(texto.toUtf8());
    return caminho;
}

QString ErroDeSintaxe(const QString &xml)
{
    QString msgs;
    const QByteArray bytes = xml.toUtf8();
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    // The encoding is given explicitly because the bytes were just made as UTF-8. NONET keeps the
    // parser off the network, and the other two flags stop libxml2 from printing errors, which are
    // taken from the context instead.
    xmlDocPtr doc = xmlCtxtReadMemory(ctx, bytes.constData(), int(bytes.size()), "mem.xml", "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc || !ctx->wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(ctx);
        // The message belongs to the context, so it is copied before the context is freed. The
        // fixed text stands in when there is no message; an empty result would read as success.
        msgs = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("mal formado");
    }
    // Freeing the context does not free the document, so both calls are needed. xmlFreeDoc accepts
    // the null left by a failed parse.
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctx);
    return msgs;
}

QString PastaSchemasNFe()
{
    const QString recursos = Ambiente::pastaRecursos();
    if (recursos.isEmpty())
        return QString();
    const QString pasta = QDir(recursos).filePath(QStringLiteral("schemas/nfe"));
    // The folder counts as present only if this one schema file is in it, so an empty or partly
    // copied folder is reported as absent.
    return QFileInfo(QDir(pasta).filePath(QStringLiteral("procNFe_v4.00.xsd"))).isFile() ? pasta : QString();
}

QString ValidarSchema(const QString &xml, const QString &arquivoXsd)
{
    return ValidarContraArquivoSchema(xml.toUtf8(), arquivoXsd);
}

} // namespace ApoioProc
