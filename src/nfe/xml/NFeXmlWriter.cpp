/*
 * Builds the XML tree of a note in one pass: GerarXml fixes the number formats for the layout
 * version, derives the access key, then hangs the note body, QR code supplement, signature and
 * protocol in that order. The key has to come first, because both the Id attribute and the
 * signature reference are taken from it. GerarInfNFe collects the groups of the body; each routine
 * returns an owned node, null or a list, and Anexar moves the result into its parent. The
 * precision settings and the two group flags are members, so the group routines work from the
 * state that GerarXml sets at its start.
 */
#include "nfe/xml/NFeXmlWriter.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Fixed two decimals with a dot: 4 gives "4.00" and 3.1 gives "3.10".
QString FormatarVersao(double versao) { return QString::number(versao, 'f', 2); }

} // namespace

TNFeXmlWriter::TNFeXmlWriter(TNFe *nfe)
    : m_nfe(nfe)
{
}

TNFeXmlWriter::~TNFeXmlWriter() = default;

std::unique_ptr<TZIDeXmlWriterOptions> TNFeXmlWriter::CriarOpcoes()
{
    return std::make_unique<TNFeXmlWriterOptions>();
}

TNFeXmlWriterOptions *TNFeXmlWriter::Opcoes() const
{
    // The cast is unchecked. It holds because CriarOpcoes creates this type, so the two must
    // change together.
    return static_cast<TNFeXmlWriterOptions *>(TZIDeXmlWriter::Opcoes());
}

// Ownership passes to pai. Null means that a group had nothing to write, which lets callers pass a
// routine's result straight in without testing it.
void TNFeXmlWriter::Anexar(TZIDeXmlNode *pai, Elemento filho)
{
    if (filho)
        pai->AnexarFilho(std::move(filho));
}

void TNFeXmlWriter::Anexar(TZIDeXmlNode *pai, Elementos &filhos)
{
    for (auto &f : filhos)
        Anexar(pai, std::move(f));
    // The moves leave only null pointers behind; clearing them gives the next group an empty
    // vector to fill.
    filhos.clear();
}

void TNFeXmlWriter::AlertarMaximo(int quantidade, int maximo, const QString &ID, const QString &TAG,
                                  const QString &Descricao)
{
    // The bound itself is allowed: with a maximum of 20, 20 items pass silently and 21 raise one
    // alert.
    if (quantidade > maximo)
        AdicionarAlerta(ID, TAG, Descricao, ERR_MSG_MAIOR_MAXIMO + QString::number(maximo));
}

bool TNFeXmlWriter::GerarXml()
{
    TNFe &nfe = *m_nfe;
    // Reset on each run, so a tax group written by an earlier call cannot influence the totals of
    // this one.
    m_gerouIBSCBS = false;
    m_gerouIS = false;
    ListaDeAlertas().clear();

    // Layout 3.10 and later use four and ten decimals, 2.00 uses two and ten, and 1.10 uses two
    // and four.
    m_usarDecimais4 = Versao() >= 3.10;
    m_tipoValor4ou2 = m_usarDecimais4 ? TTipoValorXml::tvDecimal4 : TTipoValorXml::tvDecimal2;
    m_tipoValor10ou4 = Versao() >= 2.00 ? TTipoValorXml::tvDecimal10 : TTipoValorXml::tvDecimal4;

    // The access key, built from the tax office's CNPJ for a note it issued.
    const QString documento = nfe.avulsa.CNPJ.isEmpty() ? nfe.emit.CNPJCPF : nfe.avulsa.CNPJ;
    m_chaveNFe = NFeApoio::GerarChaveAcesso(nfe.ide.cUF, nfe.ide.dhEmi, documento, nfe.ide.serie,
                                            nfe.ide.nNF, TpEmisParaStr(nfe.ide.tpEmis).toInt(),
                                            nfe.ide.cNF, nfe.ide.mod);
    // The check digit and numeric code are read back from the finished Id, so the model agrees
    // with the key even if the code used in it differs from the one supplied. This must precede
    // GerarInfNFe, which writes the Id.
    nfe.infNFe.Id = QStringLiteral("NFe") + m_chaveNFe;
    nfe.ide.cDV = NFeApoio::ExtrairDigitoChave(nfe.infNFe.Id);
    nfe.ide.cNF = NFeApoio::ExtrairCodigoNumericoChave(nfe.infNFe.Id);

    Documento()->Limpar();
    Elemento noNFe = CriarElemento(QStringLiteral("NFe"), kNamespaceNFe);
    TZIDeXmlNode *raizNFe = nullptr;
    TZIDeXmlNode *nfeProc = nullptr;
    // A protocol number means the note is wrapped in nfeProc. The raw pointers stay valid because
    // only ownership moves: NFe into nfeProc, then nfeProc into the document. Without a protocol
    // nfeProc stays null, which later skips the protocol node.
    if (!nfe.protNFe.nProt.isEmpty()) {
        Elemento proc = CriarElemento(QStringLiteral("nfeProc"), kNamespaceNFe);
        proc->DefinirAtributo(QStringLiteral("versao"), FormatarVersao(Versao()));
        raizNFe = proc->AnexarFilho(std::move(noNFe));
        nfeProc = Documento()->DefinirRaiz(std::move(proc));
    } else {
        raizNFe = Documento()->DefinirRaiz(std::move(noNFe));
    }

    Anexar(raizNFe, GerarInfNFe());

    if (!nfe.infNFeSupl.qrCode.isEmpty()) {
        QString qrCode = nfe.infNFeSupl.qrCode;
        // Text containing "?p=" is written as it is; any other is wrapped in CDATA. Only the local
        // copy changes, so the model keeps the bare text.
        if (!qrCode.contains(QLatin1String("?p=")))
            qrCode = QStringLiteral("<![CDATA[") + qrCode + QStringLiteral("]]>");
        TZIDeXmlNode *supl = raizNFe->AdicionarFilho(QStringLiteral("infNFeSupl"));
        Anexar(supl, AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 60, 1000, 1,
                                 qrCode, QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false));
        if (Versao() >= 4.00)
            Anexar(supl, AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1,
                                     nfe.infNFeSupl.urlChave,
                                     QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"),
                                     false));
    }

    const TSignature &ass = nfe.Signature;
    // These two are not opposites: with just DigestValue filled, both are false, and neither
    // gaSomenteAssinada nor gaSomenteNaoAssinada writes a signature.
    const bool todos = !ass.DigestValue.isEmpty() && !ass.SignatureValue.isEmpty() && !ass.X509Certificate.isEmpty();
    const bool nenhum = ass.DigestValue.isEmpty() && ass.SignatureValue.isEmpty() && ass.X509Certificate.isEmpty();
    bool gerarAssinatura = false;
    switch (Opcoes()->GerarAssinatura) {
    case TGeracaoAssinatura::gaSempre: gerarAssinatura = true; break;
    case TGeracaoAssinatura::gaNunca: gerarAssinatura = false; break;
    case TGeracaoAssinatura::gaSomenteAssinada: gerarAssinatura = todos; break;
    case TGeracaoAssinatura::gaSomenteNaoAssinada: gerarAssinatura = nenhum; break;
    }
    if (gerarAssinatura) {
        // The reference must name the Id attribute of infNFe, so it is rebuilt from the current
        // key and any URI already in the model is replaced.
        nfe.Signature.URI = QStringLiteral("#NFe") + ZIDeDFeUtil::CaracteresChave(nfe.infNFe.Id);
        Anexar(raizNFe, GerarSignature(nfe.Signature));
    }

    if (nfeProc)
        Anexar(nfeProc, GerarProtNFe());
    return false;
}

// The order of the calls is the order of the elements in the XML, which the layout prescribes;
// moving a call moves its group. The node is returned unattached and the caller hangs it.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarInfNFe()
{
    TNFe &nfe = *m_nfe;
    Elemento infNFe = CriarElemento(QStringLiteral("infNFe"));
    infNFe->DefinirAtributo(QStringLiteral("Id"), nfe.infNFe.Id);
    infNFe->DefinirAtributo(QStringLiteral("versao"), FormatarVersao(Versao()));
    TZIDeXmlNode *no = infNFe.get();

    Anexar(no, GerarIde());
    Anexar(no, GerarEmit());
    if (!nfe.avulsa.CNPJ.trimmed().isEmpty())
        Anexar(no, GerarAvulsa());
    // An NFC-e without an identified buyer has no dest.
    if (!nfe.dest.CNPJCPF.isEmpty() || !nfe.dest.idEstrangeiro.isEmpty() ||
        nfe.dest.enderDest.UF == QLatin1String("EX") || nfe.ide.mod != 65)
        Anexar(no, GerarDest());
    // The street decides whether a pickup or delivery place exists: if it is blank, the group is
    // omitted even when other address fields are filled.
    if (!nfe.retirada.xLgr.trimmed().isEmpty())
        Anexar(no, GerarRetirada());
    if (!nfe.entrega.xLgr.trimmed().isEmpty())
        Anexar(no, GerarEntrega());

    // One vector serves the buyers' access list, the items and the payments, since Anexar empties
    // it after each use.
    Elementos lista;
    GerarAutXML(lista);
    Anexar(no, lista);
    GerarDet(lista);
    Anexar(no, lista);

    Anexar(no, GerarTotal());
    Anexar(no, GerarTransp());
    Anexar(no, GerarCobr());
    // Model 55 gets payments only from 4.00, other models already from 3.00: at 3.10 a model 65
    // note has them and a model 55 note does not.
    if ((Versao() >= 3.00 && nfe.ide.mod != 55) || Versao() >= 4.00) {
        GerarPag(lista);
        Anexar(no, lista);
    }
    Anexar(no, GerarInfIntermed());
    Anexar(no, GerarInfAdic());
    Anexar(no, GerarExporta());
    Anexar(no, GerarCompra());
    Anexar(no, GerarCana());
    if (Versao() >= 4.00)
        Anexar(no, GerarInfRespTec());
    Anexar(no, GerarAgropecuario());
    return infNFe;
}

// Writes one alternative only: any prescription wins and the transit guide is then ignored. The
// guide is used when its type is set, and with neither present the result is null.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarAgropecuario()
{
    const Tagropecuario &agro = m_nfe->agropecuario;
    if (agro.defensivo.Count() > 0) {
        Elemento no = CriarElemento(QStringLiteral("agropecuario"));
        for (int i = 0; i < agro.defensivo.Count(); ++i)
            Anexar(no.get(), GerarDefensivo(i));
        AlertarMaximo(agro.defensivo.Count(), 20, QStringLiteral("ZF02"), QStringLiteral("defensivo"));
        return no;
    }
    if (agro.guiaTransito.tpGuia != TtpGuia::tpgNenhum) {
        const TguiaTransito &g = agro.guiaTransito;
        Elemento no = CriarElemento(QStringLiteral("agropecuario"));
        TZIDeXmlNode *guia = no->AdicionarFilho(QStringLiteral("guiaTransito"));
        // Elements come out in call order, not in order of their ids: ZF06 is written before ZF05.
        Anexar(guia, AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("ZF06"), QStringLiteral("tpGuia"), 0, 1, 1,
                                 TpGuiaToStr(g.tpGuia)));
        Anexar(guia, AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("ZF05"), QStringLiteral("UFGuia"), 0, 2, 1, g.UFGuia));
        Anexar(guia, AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("ZF07"), QStringLiteral("serieGuia"), 1, 9, 0,
                                 g.serieGuia));
        Anexar(guia, AdicionarNo(TTipoValorXml::tvInteiro, QStringLiteral("ZF08"), QStringLiteral("nGuia"), 1, 9, 1, g.nGuia));
        return no;
    }
    return nullptr;
}

// The index must lie between 0 and Count() - 1, which the loop in GerarAgropecuario ensures.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarDefensivo(int indice)
{
    const TdefensivoCollectionItem *d = m_nfe->agropecuario.defensivo.GetItem(indice);
    Elemento no = CriarElemento(QStringLiteral("defensivo"));
    Anexar(no.get(), AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("ZF03"), QStringLiteral("nReceituario"), 1, 30, 1,
                                 d->nReceituario));
    Anexar(no.get(), AdicionarNo(TTipoValorXml::tvTexto, QStringLiteral("ZF03a"), QStringLiteral("CPFRespTec"), 1, 11, 1,
                                 d->CPFRespTec));
    return no;
}
