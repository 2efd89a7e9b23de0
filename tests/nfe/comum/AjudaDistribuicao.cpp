/*
 * Builds distribution answers as text, from the inside out. A summary from resNFe or resEvento
 * goes through docZip, which compresses it with gzip and encodes it in Base64, and the joined
 * results go to retDist as the batch of one answer. Apart from the key the summaries are fixed, so
 * tests tell documents apart by key and NSU.
 */
#include "AjudaDistribuicao.h"

#include <zlib.h>

namespace {
const QByteArray Ns = "http://www.portalfiscal.inf.br/nfe";
}

QByteArray gzip(const QByteArray &dados)
{
    // Zeroed fields make zlib use its own allocator.
    z_stream z{};
    // 15 is the largest window and the added 16 asks for a gzip header and trailer in place of the
    // zlib ones.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, and its upper limit is what lets the single
    // Z_FINISH call below write the whole result without a loop.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case, so the unused tail, which was never initialised, is
    // cut off here.
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

QByteArray resNFe(const QByteArray &chave)
{
    return "<resNFe xmlns=\"" + Ns + "\" versao=\"1.01\"><chNFe>" + chave + "</chNFe><CNPJ>11444777000161</CNPJ>"
           "<xNome>FORNECEDOR TESTE</xNome><IE>9012345678</IE><dhEmi>2026-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
           "<vNF>150.00</vNF><digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><dhRecbto>2026-12-10T10:01:00-03:00"
           "</dhRecbto><nProt>141260000000777</nProt><cSitNFe>1</cSitNFe></resNFe>";
}

QByteArray resEvento(const QByteArray &chave)
{
    return "<resEvento xmlns=\"" + Ns + "\" versao=\"1.01\"><cOrgao>41</cOrgao><CNPJ>11444777000161</CNPJ><chNFe>" + chave
           + "</chNFe><dhEvento>2026-12-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
             "</nSeqEvento><xEvento>Cancelamento</xEvento><dhRecbto>2026-12-11T09:00:05-03:00</dhRecbto><nProt>"
             "141260000000778</nProt></resEvento>";
}

// The NSU is padded with zeros to 15 digits: 7 becomes 000000000000007.
QByteArray docZip(int nsu, const char *schema, const QByteArray &xml)
{
    return "<docZip NSU=\"" + QByteArray::number(nsu).rightJustified(15, '0') + "\" schema=\"" + schema + "\">"
           + gzip(xml).toBase64() + "</docZip>";
}

// With no documents the loteDistDFeInt element is left out altogether rather than written empty.
QByteArray retDist(int cStat, const QByteArray &motivo, int ult, int max, const QByteArray &docs)
{
    return "<retDistDFeInt xmlns=\"" + Ns + "\" versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>1.7.6</verAplic><cStat>"
           + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><dhResp>2026-12-12T16:00:00-03:00"
           "</dhResp><ultNSU>" + QByteArray::number(ult).rightJustified(15, '0') + "</ultNSU><maxNSU>"
           + QByteArray::number(max).rightJustified(15, '0') + "</maxNSU>"
           + (docs.isEmpty() ? QByteArray() : "<loteDistDFeInt>" + docs + "</loteDistDFeInt>") + "</retDistDFeInt>";
}
