/*
 * Builds the distribution request and turns its answer into a list of decoded documents.
 * TCamposDistribuicaoDFe copies a service's inputs into a TDistDFeInt, whose GerarXml picks one of
 * three query forms. On the way back, TRetDistDFeInt::LerXml reads the status fields, then takes
 * each docZip through Base64, gzip and XML parsing, and hands the root to the reader that matches
 * its name. The file name and folder are worked out last, because they depend on the keys, event
 * data and dates those readers store in the item.
 */
#include "dfe/messages/ZIDeDistDFeInt.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeValorXml.h"
#include "platform/core/ValidadorDocumento.h"

#include <QDir>

#include <zlib.h>

namespace {

// An NSU as fifteen digits; a text that is not a number counts as 0.
QString NSU15(const QString &texto)
{
    // The number is rebuilt from its parsed value, so "42" and " 0042 " both give 000000000000042.
    // Empty text, letters and a negative number fail the parse and give fifteen zeros, which as
    // ultNSU asks from the beginning.
    bool ok = false;
    qulonglong n = texto.trimmed().toULongLong(&ok);
    if (!ok)
        n = 0;
    return QString::number(n).rightJustified(15, QLatin1Char('0'));
}

QString Elemento(const QString &tag, const QString &conteudo)
{
    // The content goes in as it is, because it may itself be an element. Free text has to pass
    // through EscaparTextoXml before it gets here.
    return QLatin1Char('<') + tag + QLatin1Char('>') + conteudo + QStringLiteral("</") + tag + QLatin1Char('>');
}

const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

QString ComDeclaracao(const TZIDeXmlNode *raiz)
{
    // The text is produced from the parsed root and not from the received bytes, so the UTF-8
    // declaration added here holds even when the document arrived in another encoding. The test
    // keeps a declaration from being written twice.
    QString xml = LeituraResposta::XmlDoNo(raiz);
    if (!xml.startsWith(QLatin1String("<?xml")))
        xml.prepend(kDeclaracao);
    return xml;
}

// File names come from the authority's answer: only an access key (digits,
// and capital letters where an alphanumeric CNPJ sits) or an event identifier
// built on one names a file; nothing with a separator does.
QString NomePorChave(const QString &chave, const char *sufixo)
{
    // An empty result means the key was refused. The suffix is added after that test, since
    // otherwise a refused key would yield a bare name such as "-nfe.xml", shared by all such
    // documents.
    const QString nome = ZIDeDFeUtil::NomeArquivoDeChave(chave);
    return nome.isEmpty() ? QString() : nome + QLatin1String(sufixo);
}

QString NomePorIdEvento(const QString &id, const char *sufixo)
{
    // Same rule as NomePorChave: an identifier that is refused gives an empty name, without the
    // suffix.
    const QString nome = ZIDeDFeUtil::NomeArquivoDeIdEvento(id);
    return nome.isEmpty() ? QString() : nome + QLatin1String(sufixo);
}

TSituacaoDFe SituacaoPorStatus(int cStat, TSituacaoDFe atual)
{
    // Status 101 turns the situation into snCancelado, for example, while a code without a case
    // leaves the situation passed in. An unlisted code therefore does not erase what the caller
    // already had.
    switch (cStat) {
    case 100: return TSituacaoDFe::snAutorizado;
    case 101: return TSituacaoDFe::snCancelado;
    case 110: return TSituacaoDFe::snDenegado;
    case 132: return TSituacaoDFe::snEncerrado;
    default: return atual;
    }
}

} // namespace

// Inflates one docZip; more than `limite` bytes of output (a small answer that
// would grow into gigabytes) is refused before it is kept.
QByteArray DescompactarDocZip(const QString &conteudo, qsizetype limite)
{
    // Characters outside Latin-1 become question marks here, which the strict decoder then
    // rejects.
    QByteArray base64 = conteudo.toLatin1();
    // XML text may be wrapped or indented, and strict decoding stops at white space, so blanks and
    // line breaks are taken out first.
    base64.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray()).replace('\t', QByteArray());
    const auto decodificado = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || decodificado.decoded.isEmpty())
        throw ZAZOdAzududiza(QStringLiteral("Conteúdo do docZip não está em Base64"));
    // A reference into decodificado, which must outlive the inflate loop because zlib reads
    // straight from this buffer.
    const QByteArray &compactado = decodificado.decoded;

    // Zeroed so that zlib finds null allocator pointers and no input, which inflateInit2 requires
    // to be set beforehand; null allocators select its default ones.
    z_stream z{};
    // 16 + MAX_WBITS: a gzip stream (header and trailer checked).
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw ZAZOdAzududiza(QStringLiteral("Não foi possível iniciar a descompactação do docZip"));
    // The const_cast is needed because next_in may be declared without const; inflate reads the
    // input and does not write to it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compactado.constData()));
    z.avail_in = uInt(compactado.size());
    QByteArray saida;
    char bloco[16384];
    int r = Z_OK;
    do {
        // The same block is offered again on each pass, so its content has to be appended to saida
        // before the next call.
        z.next_out = reinterpret_cast<Bytef *>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        // Z_OK means progress and Z_STREAM_END a complete stream whose trailer matched. Other
        // results end the read, and inflateEnd has to come before the throw because z has no
        // destructor to free its state.
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            throw ZAZOdAzududiza(QStringLiteral("Conteúdo do docZip não está compactado com gzip"));
        }
        const qsizetype produzido = qsizetype(sizeof bloco - z.avail_out);
        // Tested before the append, so saida does not grow past the limit. With a limit of 20000,
        // a first full block of 16384 is kept and a second full block is refused, since 32768
        // exceeds 20000. A result of exactly the limit passes.
        if (saida.size() + produzido > limite) {
            inflateEnd(&z);
            throw ZAZOdAzududiza(QStringLiteral("Conteúdo do docZip descompactado excede o tamanho máximo de %1 bytes")
                                     .arg(limite));
        }
        saida.append(bloco, produzido);
        // A full output block may leave data pending inside zlib, so running out of input counts
        // as truncation when the block still had room. Without this test a cut stream would go
        // round again and be reported as not gzip.
        if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            // Input ended before the stream did.
            inflateEnd(&z);
            throw ZAZOdAzududiza(QStringLiteral("Conteúdo do docZip está incompleto"));
        }
    } while (r != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

// ---------------------------------------------------------------- request

TDistDFeInt::TDistDFeInt(const QString &Versao, const QString &AtributoNamespace, const QString &TagDadosMsg,
                         const QString &TagconsChDFe, const QString &TagchDFe, bool GerarcUFAutor)
    : m_versao(Versao), m_atributoNamespace(AtributoNamespace), m_tagDadosMsg(TagDadosMsg),
      m_tagconsChDFe(TagconsChDFe), m_tagchDFe(TagchDFe), m_gerarcUFAutor(GerarcUFAutor)
{
}

QString TDistDFeInt::GerarXml()
{
    // The cleaned value is stored back in the member, so the caller sees the number that was sent.
    // "123.456.789-09" becomes 12345678909.
    CNPJCPF = ValidadorDocumento::caracteresDocumento(CNPJCPF.trimmed());
    const qsizetype L = CNPJCPF.size();
    // The length decides the document type. Nine digits are filled with zeros to 11 and sent as
    // CPF; twelve characters are filled to 14 and sent as CNPJ. The last argument of the second
    // call also cuts a longer text to its first 14 characters.
    if (L >= 1 && L <= 11)
        CNPJCPF = CNPJCPF.rightJustified(11, QLatin1Char('0'));
    else if (L != 0 && L != 14)
        CNPJCPF = CNPJCPF.rightJustified(14, QLatin1Char('0'), true);
    const QString documento = Elemento(CNPJCPF.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"), CNPJCPF);

    QString uf;
    // Needs both the family's flag and a positive code; otherwise the element is left out
    // altogether, not sent as zero.
    if (m_gerarcUFAutor && cUFAutor > 0)
        uf = Elemento(QStringLiteral("cUFAutor"), QString::number(cUFAutor));

    QString consulta;
    // Exactly one query element is produced. NSU "42" gives consNSU holding 000000000000042, and
    // with all three inputs empty the request falls through to distNSU with fifteen zeros.
    if (!NSU.isEmpty())
        consulta = Elemento(QStringLiteral("consNSU"), Elemento(QStringLiteral("NSU"), NSU15(NSU)));
    else if (!chDFe.isEmpty())
        consulta = Elemento(m_tagconsChDFe, Elemento(m_tagchDFe, EscaparTextoXml(chDFe)));
    else
        consulta = Elemento(QStringLiteral("distNSU"), Elemento(QStringLiteral("ultNSU"), NSU15(ultNSU)));

    QString xml;
    // A family without a wrapper passes an empty tag, and distDFeInt is then the outermost
    // element. The closing wrapper below depends on the same test, so the two stay paired.
    if (!m_tagDadosMsg.isEmpty())
        xml += QLatin1Char('<') + m_tagDadosMsg + QLatin1Char('>');
    xml += QStringLiteral("<distDFeInt ") + m_atributoNamespace + QStringLiteral(" versao=\"") + EscaparTextoXml(m_versao)
           + QStringLiteral("\">");
    xml += Elemento(QStringLiteral("tpAmb"), TipoAmbienteParaTexto(tpAmb));
    // The pieces are joined in a fixed order of state, document and query, and the optional state
    // is an empty string when it does not apply.
    xml += uf + documento + consulta + QStringLiteral("</distDFeInt>");
    if (!m_tagDadosMsg.isEmpty())
        xml += QStringLiteral("</") + m_tagDadosMsg + QLatin1Char('>');
    return xml;
}

QString TCamposDistribuicaoDFe::GerarPedido(TDistDFeInt &pedido, TZIDeTipoAmbiente ambiente, const QString &chave) const
{
    // Overwrites the inputs of pedido, while its version, namespace and tags stay as constructed.
    pedido.tpAmb = ambiente;
    pedido.cUFAutor = cUFAutor;
    pedido.CNPJCPF = CNPJCPF;
    pedido.ultNSU = ultNSU.trimmed();
    // Trimming matters for the choice of query: an NSU made of blanks would otherwise count as
    // filled in and win over the key.
    pedido.NSU = NSU.trimmed();
    pedido.chDFe = chave.trimmed();
    return pedido.GerarXml();
}

// ---------------------------------------------------------------- answer

TitensAverbadosCollectionItem *TitensAverbadosCollection::New()
{
    // Each item has its own allocation, so the returned pointer stays valid while the vector
    // grows. The collection owns it, and Clear or destruction ends its life.
    m_itens.push_back(std::make_unique<TitensAverbadosCollectionItem>());
    return m_itens.back().get();
}

TdocZipCollectionItem *TdocZipCollection::New()
{
    m_itens.push_back(std::make_unique<TdocZipCollectionItem>());
    return m_itens.back().get();
}

// Owner is kept as a plain pointer and is not deleted here, so it must outlive this object's use
// of it. TagDFe ("NFe", "CTe" or "MDFe") drives the element names and family rules used in the
// readers.
TRetDistDFeInt::TRetDistDFeInt(TZIDeDFe *Owner, const QString &TagDFe)
    : m_owner(Owner), m_tagDFe(TagDFe), m_docZip(std::make_unique<TdocZipCollection>())
{
}

TRetDistDFeInt::~TRetDistDFeInt() = default;

QString TRetDistDFeInt::MsgLog() const
{
    // The eight values fill the %s marks by position, so a new line in the text needs its value at
    // the same place in the list.
    return DFeWSApoio::Formatar(
        QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s "
                       "\r\nStatus Descrição: %s \r\nResposta: %s \r\nÚltimo NSU: %s \r\nMáximo NSU: %s \r\n"),
        {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo,
         DFeWSApoio::DataHoraBR(dhResp), ultNSU, maxNSU});
}

QString TRetDistDFeInt::MsgErro()
{
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}

TZIDeTipoEvento TRetDistDFeInt::TipoEvento(const QString &codigo) const
{
    // The flag is required by the conversion but not examined, so an unrecognised code yields
    // whatever value the conversion returns. The family tag is passed along because the lookup is
    // made per family.
    bool ok = false;
    return StrParaTpEventoRegistrado(ok, codigo, m_tagDFe);
}

bool TRetDistDFeInt::LerXml()
{
    if (XmlRetorno.isEmpty())
        return false;
    // XML starts out as the whole answer and is then overwritten with each decoded document, so
    // after a batch it holds the text of the last one.
    XML = XmlRetorno;
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz, {QStringLiteral("retDistDFeInt")}, NamespacesFiscais());
        ExigirUnicos(raiz, {"tpAmb", "verAplic", "cStat", "xMotivo", "dhResp", "ultNSU", "maxNSU", "loteDistDFeInt"});
        versao = Atributo(raiz, "versao");
        tpAmb = AmbienteLeniente(Texto(raiz, "tpAmb"));
        verAplic = Texto(raiz, "verAplic");
        cStat = InteiroObrigatorio(raiz, "cStat");
        // The parsed text is UTF-8 already: these values are stored as read.
        xMotivo = Texto(raiz, "xMotivo");
        // The NF-e's answer gives its moment with the UTC offset; the CT-e's and the
        // MDF-e's layouts write the clock alone.
        dhResp = m_tagDFe == QLatin1String("NFe") ? MomentoUTC(raiz, "dhResp") : DataHora(raiz, "dhResp");
        ultNSU = Texto(raiz, "ultNSU");
        maxNSU = Texto(raiz, "maxNSU");

        // An answer may carry status alone, with no batch. That is still a successful read, and
        // cStat and xMotivo tell the caller why.
        const TZIDeXmlNode *lote = No(raiz, "loteDistDFeInt");
        if (!lote)
            return true;
        // Destroys the items of an earlier read, so pointers taken from GetItem before this call
        // become invalid.
        m_docZip->Clear();
        const QString S = m_tagDFe;
        // Processed documents use the tag in lower case in their root name (nfeProc, cteProc,
        // mdfeProc), while summaries keep its capitals (resNFe).
        const QString s = S.toLower();
        // All documents of one answer share a cap besides each one's own.
        qsizetype restante = TamanhoMaximoLoteDocZip;
        for (const TZIDeXmlNode *zip : Todos(lote, "docZip")) {
            // The item joins the collection before its content is decoded, which is why a document
            // that fails leaves a partly filled item behind.
            TdocZipCollectionItem &item = *m_docZip->New();
            item.NSU = Atributo(zip, "NSU");
            item.schema = StrParaSchemaDFe(Atributo(zip, "schema"));
            item.ConteudoZip = Texto(zip);

            // The smaller of the two caps applies. If the batch has 3000 bytes left and the single
            // cap is higher, this document may inflate to 3000 bytes at most, so many small
            // docZips cannot add up past the batch total.
            const QByteArray bruto = DescompactarDocZip(item.ConteudoZip, qMin(TamanhoMaximoDocZip, restante));
            restante -= bruto.size();
            // Read in the encoding the document declares.
            XML = TextoXmlRecebido(bruto);
            TZIDeXmlDocument documento;
            documento.CarregarXml(XML);
            // The root belongs to documento, which lives for this pass of the loop, so the readers
            // take values out of it and must not keep the pointer.
            const TZIDeXmlNode *r = documento.Raiz();
            const QString nome = r ? r->ObterNome() : QString();
            // The reader is chosen by the root name, not by the schema attribute. A root that
            // matches no branch is not an error: the item keeps its NSU, schema and compressed
            // text, and XML stays empty.
            if (nome == QLatin1String("res") + S)
                LerResumoDFe(r, item);
            else if (nome == QLatin1String("resEvento"))
                LerResumoEvento(r, item);
            else if (nome == s + QLatin1String("Proc") || nome == s + QLatin1String("OSProc")
                     || nome == s + QLatin1String("SimpProc") || nome == QLatin1String("GTVeProc"))
                LerProcDFe(r, item);
            else if (nome == QLatin1String("procEvento") + S)
                LerProcEvento(r, item);

            // Has to follow the readers, since the name is built from the key or event identifier
            // they stored. The schema chooses which of those is used, so schema and root need to
            // agree for a name to result.
            const QString arquivo = NomeArquivo(item);
            // Without a name no folder is looked up, so NomeArq stays empty instead of pointing at
            // a directory.
            const QString pasta = arquivo.isEmpty() ? QString() : Pasta(item);
            item.NomeArq = pasta.isEmpty() ? arquivo : QDir(pasta).filePath(arquivo);
        }
        return true;
    });
}

void TRetDistDFeInt::LerResumoDFe(const TZIDeXmlNode *raiz, TdocZipCollectionItem &item)
{
    using namespace LeituraResposta;
    using namespace LeituraXml;
    item.XML = ComDeclaracao(raiz);
    TresDFe &res = item.resDFe;
    bool ok = false;
    // The key's tag follows the family, for example chNFe.
    res.chDFe = Texto(raiz, QStringLiteral("ch") + m_tagDFe);
    res.CNPJCPF = CNPJCPF(raiz);
    res.xNome = Texto(raiz, "xNome");
    res.IE = Texto(raiz, "IE");
    res.dhEmi = MomentoUTC(raiz, "dhEmi");
    res.tpNF = StrParaTpNF(ok, Texto(raiz, "tpNF"));
    res.vNF = Dinheiro(raiz, "vNF");
    res.digVal = Texto(raiz, "digVal");
    res.dhRecbto = MomentoUTC(raiz, "dhRecbto");
    res.nProt = Texto(raiz, "nProt");
    res.cSitDFe = StrParaSituacaoDFe(ok, Texto(raiz, "cSitNFe"));
}

void TRetDistDFeInt::LerResumoEvento(const TZIDeXmlNode *raiz, TdocZipCollectionItem &item)
{
    using namespace LeituraResposta;
    using namespace LeituraXml;
    item.XML = ComDeclaracao(raiz);
    TresEvento &res = item.resEvento;
    res.chDFe = Texto(raiz, QStringLiteral("ch") + m_tagDFe);
    res.CNPJCPF = CNPJCPF(raiz);
    res.cOrgao = Inteiro(raiz, "cOrgao");
    res.dhEvento = MomentoUTC(raiz, "dhEvento");
    // The event type stored here and nSeqEvento below are reused by NomeArquivo, because a summary
    // has no ready-made identifier of its own.
    res.tpEvento = TipoEvento(Texto(raiz, "tpEvento"));
    res.nSeqEvento = uint8_t(Inteiro(raiz, "nSeqEvento"));
    res.xEvento = Texto(raiz, "xEvento");
    res.dhRecbto = MomentoUTC(raiz, "dhRecbto");
    res.nProt = Texto(raiz, "nProt");
}

void TRetDistDFeInt::LerProcDFe(const TZIDeXmlNode *raiz, TdocZipCollectionItem &item)
{
    using namespace LeituraResposta;
    using namespace LeituraXml;
    item.XML = ComDeclaracao(raiz);
    TresDFe &res = item.resDFe;
    // This family distributes several kinds of document under the one tag, so the loop below tries
    // the other element names in turn and stops at the first one found.
    const bool cte = m_tagDFe == QLatin1String("CTe");
    const TZIDeXmlNode *documento = cte ? No(raiz, "CTe") : No(raiz, m_tagDFe);
    for (const char *outro : {"CTeOS", "GTVe", "CTeSimp"})
        if (cte && !documento)
            documento = No(raiz, outro);
    // The CT-e's element is written infCte, with a small "te", so joining "inf" and the tag would
    // give infCTe and find nothing. The other families follow the pattern, as in infNFe.
    const TZIDeXmlNode *inf = cte ? No(documento, "infCte") : No(documento, QStringLiteral("inf") + m_tagDFe);
    // The envelope's layout says whether the moments carry the UTC offset.
    const bool fuso = FusoExigidoPelaVersao(raiz);
    if (inf) {
        bool ok = false;
        // The Id is the family's prefix followed by the key. For "NFe" plus 44 characters, taking
        // the last 44 of 47 drops the prefix; "MDFe" drops four in the same way.
        res.chDFe = Atributo(inf, "Id").right(44);
        const TZIDeXmlNode *ide = No(inf, "ide");
        res.dhEmi = MomentoUTCSe(fuso, ide, "dhEmi");
        // Layouts that give the issue date without a time use dEmi, so it is tried when dhEmi
        // yields nothing.
        if (res.dhEmi.isNull())
            res.dhEmi = Data(ide, "dEmi");
        res.tpNF = StrParaTpNF(ok, Texto(ide, "tpNF"));
        const TZIDeXmlNode *emit = No(inf, "emit");
        res.CNPJCPF = CNPJCPF(emit);
        res.xNome = Texto(emit, "xNome");
        res.IE = Texto(emit, "IE");
        // The lookups are chained without tests between them, so this relies on the helpers
        // accepting a missing node.
        res.vNF = Dinheiro(No(No(inf, "total"), "ICMSTot"), "vNF");
        // Transport documents carry their value in vPrest.
        if (const TZIDeXmlNode *prest = No(inf, "vPrest"))
            res.vNF = Dinheiro(prest, "vTPrest");
    }
    // The protocol is read apart from the document, so its fields are filled even when no document
    // element was found. Without a protocol, cSitDFe keeps its initial snAutorizado.
    if (const TZIDeXmlNode *prot = No(No(raiz, QStringLiteral("prot") + m_tagDFe), "infProt")) {
        res.digVal = Texto(prot, "digVal");
        res.dhRecbto = MomentoUTCSe(fuso, prot, "dhRecbto");
        res.nProt = Texto(prot, "nProt");
        res.cSitDFe = SituacaoPorStatus(Inteiro(prot, "cStat"), res.cSitDFe);
    }
}

void TRetDistDFeInt::LerProcEvento(const TZIDeXmlNode *raiz, TdocZipCollectionItem &item)
{
    using namespace LeituraResposta;
    using namespace LeituraXml;
    const QString S = m_tagDFe;
    // The event element may be plain evento or carry the family's suffix, as in eventoCTe; the
    // plain name is tried first.
    const TZIDeXmlNode *evento = No(raiz, "evento");
    if (!evento)
        evento = No(raiz, QStringLiteral("evento") + S);
    // Leaves before XML is assigned, so an envelope without an event gives an item with empty XML
    // and default event data.
    if (!evento)
        return;
    item.XML = ComDeclaracao(raiz);
    TprocEvento &proc = item.procEvento;
    const TZIDeXmlNode *inf = No(evento, "infEvento");
    // Kept with its prefix as read, since NomeArquivo passes this identifier on for the file name.
    proc.Id = Atributo(inf, "Id");
    proc.tpAmb = AmbienteLeniente(Texto(inf, "tpAmb"));
    proc.CNPJ = CNPJCPF(inf);
    proc.chDFe = Texto(inf, QStringLiteral("ch") + S);
    proc.dhEvento = MomentoUTC(inf, "dhEvento");
    proc.tpEvento = TipoEvento(Texto(inf, "tpEvento"));
    proc.nSeqEvento = Inteiro(inf, "nSeqEvento");
    proc.verEvento = Texto(inf, "verEvento");

    const TZIDeXmlNode *det = No(inf, "detEvento");
    // One record serves the different event types; elements an event does not have are simply
    // looked up and not found.
    TprocEvento_DetEvento &d = proc.detEvento;
    d.versao = Atributo(det, "versao");
    d.nProt = Texto(det, "nProt");
    d.xJust = Texto(det, "xJust");
    d.xCorrecao = Texto(det, "xCorrecao");
    d.descEvento = Texto(det, "descEvento");
    d.tpAutor = Inteiro(det, "tpAutor");
    d.verAplic = Texto(det, "verAplic");
    const TZIDeXmlNode *cte = No(det, "CTe");
    bool ok = false;
    d.CTe.chCTe = Texto(cte, "chCTe");
    d.CTe.modal = StrParaModal(ok, Texto(cte, "modal"));
    d.CTe.dhEmi = DataHora(cte, "dhEmi");
    d.CTe.nProt = Texto(cte, "nProt");
    d.CTe.dhRecbto = DataHora(cte, "dhRecbto");
    const TZIDeXmlNode *emit = No(det, "emit");
    d.emit.CNPJ = Texto(emit, "CNPJ");
    d.emit.IE = Texto(emit, "IE");
    d.emit.xNome = Texto(emit, "xNome");
    // Emptied first so that the entries reflect this event alone.
    d.itensAverbados.Clear();
    for (const TZIDeXmlNode *av : Todos(det, "itensAverbados")) {
        TitensAverbadosCollectionItem *i = d.itensAverbados.New();
        i->dhEmbarque = DataHora(av, "dhEmbarque");
        i->dhAverbacao = DataHora(av, "dhAverbacao");
        i->nDue = Texto(av, "nDue");
        i->nItem = Inteiro(av, "nItem");
        i->nItemDue = Inteiro(av, "nItemDue");
        i->qItem = ObterValorNo(No(av, "qItem"));
        i->motAlteracao = Inteiro(av, "motAlteracao");
    }

    // The registration also comes with or without the suffix. Both names are tried and a missing
    // one is skipped; were both present, the suffixed one would be read last and win.
    for (const TZIDeXmlNode *ret : {No(raiz, "retEvento"), No(raiz, QStringLiteral("retEvento") + S)}) {
        if (!ret)
            continue;
        const TZIDeXmlNode *ri = No(ret, "infEvento");
        // The registration goes into its own record, so repeated fields such as chDFe and tpEvento
        // do not replace those of the event itself.
        TprocEvento_RetInfEvento &r = proc.RetInfevento;
        r.Id = Atributo(ri, "Id");
        r.tpAmb = AmbienteLeniente(Texto(ri, "tpAmb"));
        r.verAplic = Texto(ri, "verAplic");
        r.cOrgao = Inteiro(ri, "cOrgao");
        r.cStat = Inteiro(ri, "cStat");
        r.xMotivo = Texto(ri, "xMotivo");
        r.chDFe = Texto(ri, QStringLiteral("ch") + S);
        r.tpEvento = TipoEvento(Texto(ri, "tpEvento"));
        r.xEvento = Texto(ri, "xEvento");
        r.nSeqEvento = Inteiro(ri, "nSeqEvento");
        r.CNPJDest = Texto(ri, "CNPJDest");
        r.dhRegEvento = MomentoUTC(ri, "dhRegEvento");
        r.nProt = Texto(ri, "nProt");
    }
}

QString TRetDistDFeInt::NomeArquivo(const TdocZipCollectionItem &item) const
{
    // The schema decides both the suffix and the source of the name: document schemas use the key,
    // processed events their Id. A schema without a case gives an empty name.
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
        return NomePorChave(item.resDFe.chDFe, "-resNFe.xml");
    case TSchemaDFe::schresEvento:
        // Builds the identifier from event code, key and a two-digit sequence. Code 110111 with
        // sequence 1 gives 110111, the 44 characters of the key, then 01.
        return NomePorIdEvento(TpEventoParaStr(item.resEvento.tpEvento) + item.resEvento.chDFe
                                  + QString::number(item.resEvento.nSeqEvento).rightJustified(2, QLatin1Char('0')),
                              "-resEventoNFe.xml");
    case TSchemaDFe::schprocNFe:
        return NomePorChave(item.resDFe.chDFe, "-nfe.xml");
    case TSchemaDFe::schprocEventoNFe:
        return NomePorIdEvento(item.procEvento.Id, "-procEventoNFe.xml");
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocCTeSimp:
        // The four transport document variants share one suffix, since the key already tells them
        // apart.
        return NomePorChave(item.resDFe.chDFe, "-cte.xml");
    case TSchemaDFe::schprocEventoCTe:
        return NomePorIdEvento(item.procEvento.Id, "-procEventoCTe.xml");
    case TSchemaDFe::schprocMDFe:
        return NomePorChave(item.resDFe.chDFe, "-mdfe.xml");
    case TSchemaDFe::schprocEventoMDFe:
        return NomePorIdEvento(item.procEvento.Id, "-procEventoMDFe.xml");
    default:
        return QString();
    }
}

QString TRetDistDFeInt::Pasta(const TdocZipCollectionItem &item) const
{
    // Without an owner there are no file settings to ask, so the item keeps a bare file name.
    if (!m_owner)
        return QString();
    TArquivosConf &arq = m_owner->Configuracoes().Arquivos();
    const TresDFe &res = item.resDFe;
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe:
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocMDFe:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocCTeSimp:
        // Documents are filed by the issuer's data and the issue date, not by the day of download.
        return arq.ObterPathDownload(res.xNome, res.CNPJCPF, res.IE, res.dhEmi);
    case TSchemaDFe::schresEvento:
        // The summary reader for events leaves resDFe untouched, so xNome and IE are empty here;
        // the event's own type, document number and date determine the folder.
        return arq.ObterPathEvento(item.resEvento.tpEvento, res.xNome, item.resEvento.CNPJCPF, res.IE,
                                   item.resEvento.dhEvento);
    case TSchemaDFe::schprocEventoNFe:
    case TSchemaDFe::schprocEventoCTe:
    case TSchemaDFe::schprocEventoMDFe:
        // Processed events follow the same scheme with the values from procEvento.
        return arq.ObterPathEvento(item.procEvento.tpEvento, res.xNome, item.procEvento.CNPJ, res.IE,
                                   item.procEvento.dhEvento);
    default:
        return QString();
    }
}
