// The frame: run, access key, root and envelope, infCte, infCTeSupl, signature,
// protCTe, the downloaders and the responsible technician.
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "platform/core/FusoHorario.h"

namespace cte {

using TV = TTipoValorXml;
// Shorthand for QStringLiteral, so it accepts string literals only; runtime values are joined with
// +. It is undefined at the end so that such a short name does not reach other code.
#define S QStringLiteral

using namespace EscritaXml;

namespace {

// Used for the document root and for the envelope, so both are created in the same namespace.
const QString kNamespaceCTe = S("http://www.portalfiscal.inf.br/cte");

} // namespace

TCTeXmlWriter::TCTeXmlWriter(TCTe *cte)
    : m_cte(cte)
{
}

TCTeXmlWriter::~TCTeXmlWriter() = default;

// Has to create TCTeXmlWriterOptions or a type derived from it, because Opcoes() downcasts without
// a runtime check.
std::unique_ptr<TZIDeXmlWriterOptions> TCTeXmlWriter::CriarOpcoes() { return std::make_unique<TCTeXmlWriterOptions>(); }

TCTeXmlWriterOptions *TCTeXmlWriter::Opcoes() const
{
    return static_cast<TCTeXmlWriterOptions *>(TZIDeXmlWriter::Opcoes());
}

void TCTeXmlWriter::Anexar(TZIDeXmlNode *pai, Elemento filho) { EscritaXml::Anexar(pai, std::move(filho)); }

// Moves each element into the parent and then empties the vector, which would otherwise be left
// holding null pointers. GerarInfCte depends on this: it reuses one vector for infCteComp or det
// and later for autXML.
void TCTeXmlWriter::Anexar(TZIDeXmlNode *pai, Elementos &filhos)
{
    for (auto &f : filhos)
        Anexar(pai, std::move(f));
    filhos.clear();
}

void TCTeXmlWriter::AlertarMaximo(int quantidade, int maximo, const QString &ID, const QString &TAG,
                                  const QString &Descricao)
{
    AlertarOcorrencias(*this, quantidade, maximo, ID, TAG, Descricao);
}

QString TCTeXmlWriter::ComFuso(const QDateTime &dh) const { return DataHoraComFuso(dh, m_cte->ide.cUF); }

TCTeXmlWriter::Elemento TCTeXmlWriter::Texto(const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia,
                                             const QString &valor, const QString &Descricao)
{
    return AdicionarNo(TV::tvTexto, ID, TAG, Min, Max, Ocorrencia, valor, Descricao);
}

TCTeXmlWriter::Elemento TCTeXmlWriter::Valor(TTipoValorXml tipo, const QString &ID, const QString &TAG, int Min,
                                             int Max, int Ocorrencia, const QVariant &valor, const QString &Descricao)
{
    return AdicionarNo(tipo, ID, TAG, Min, Max, Ocorrencia, valor, Descricao);
}

// The key is reduced to its own characters before the check. An empty key raises no alert here;
// only one that is present and invalid does.
void TCTeXmlWriter::AlertarChave(const QString &chave, const QString &ID, const QString &TAG, const QString &Descricao)
{
    const QString digitos = ZIDeDFeUtil::CaracteresChave(chave);
    if (!digitos.isEmpty() && !ZIDeDFeUtil::ValidarChaveAcesso(digitos))
        AdicionarAlerta(ID, TAG, Descricao, ERR_MSG_INVALIDO);
}

void TCTeXmlWriter::AlertarMunicipio(int cMun, const QString &ID, const QString &TAG, const QString &Descricao)
{
    if (!ZIDeDFeUtil::ValidarCodigoMunicipio(cMun))
        AdicionarAlerta(ID, TAG, Descricao, ERR_MSG_INVALIDO);
}

void TCTeXmlWriter::AlertarUF(const QString &UF, const QString &ID, const QString &TAG, const QString &Descricao)
{
    if (!ZIDeDFeUtil::ValidarSiglaUF(UF))
        AdicionarAlerta(ID, TAG, Descricao, ERR_MSG_INVALIDO);
}

// Three decimals in layout 4.00, two in the earlier ones. The answer depends on m_versao, so it is
// only right once GerarXml has set the version.
TTipoValorXml TCTeXmlWriter::TipoCampoQtdRat() const { return Versao4() ? TV::tvDecimal3 : TV::tvDecimal2; }

TCTeXmlWriter::MunicipioUF TCTeXmlWriter::AjustarMunicipioUF(int cPais, const QString &UF, const QString &xMun,
                                                             int cMun)
{
    const TMunicipioEscrito m = ResolverMunicipio(cPais, UF, xMun, cMun, Opcoes()->NormatizarMunicipios,
                                                  Opcoes()->PathArquivoMunicipios);
    MunicipioUF r;
    r.cMun = m.cMun;
    r.xMun = m.xMun;
    r.UF = m.UF;
    return r;
}

// "ISENTO" is kept as text and written as required; other values are reduced to digits and written
// only if set. The comparison ignores surrounding spaces but not letter case. The optional
// validity check looks at the IE as received, not at the reduced digits.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarCampoIE(const QString &IE, const QString &UF)
{
    Elemento no;
    if (IE.trimmed() == QLatin1String("ISENTO"))
        no = Texto(S("#041"), S("IE"), 0, 14, 1, IE, S("Inscrição Estadual"));
    else
        no = Texto(S("#041"), S("IE"), 0, 14, 0, SomenteNumeros(IE), S("Inscrição Estadual"));
    if (Opcoes()->ValidarInscricoes && !ZIDeDFeUtil::IEValida(IE, UF))
        AdicionarAlerta(S("#041"), S("IE"), S("Inscrição Estadual"), ERR_MSG_INVALIDO);
    return no;
}

// The order matters. Model and version come first because the group routines branch on them; the
// key comes next because infCte carries it in its Id and the technician's hash uses it; the tree
// is built last.
bool TCTeXmlWriter::GerarXml()
{
    TCTe &cte = *m_cte;
    ListaDeAlertas().clear();

    switch (cte.ide.mod) {
    case 64: m_modelo = TModeloCTe::moGTVe; break;
    case 67: m_modelo = TModeloCTe::moCTeOS; break;
    default: m_modelo = TModeloCTe::moCTe; break;
    }
    // The version is a double, hence the fuzzy comparison. Any value other than 3.0 and 4.0
    // selects the 2.00 rules, yet the versao attributes still print the number held in the model.
    if (qFuzzyCompare(cte.infCte.versao, 3.0))
        m_versao = TVersaoCTe::ve300;
    else if (qFuzzyCompare(cte.infCte.versao, 4.0))
        m_versao = TVersaoCTe::ve400;
    else
        m_versao = TVersaoCTe::ve200;
    // Must follow the switch on mod: the simplified types are recognised by tpCTe, and this
    // overrides whichever model was chosen from the number.
    if (cte.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || cte.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl)
        m_modelo = TModeloCTe::moCTeSimp;

    // The key; a drawn numeric code is stored back so the next run gives the same key.
    m_chave = ZIDeDFeUtil::GerarChaveAcesso(cte.ide.cUF, cte.ide.dhEmi, cte.emit.CNPJCPF, cte.ide.serie, cte.ide.nCT,
                                            TpEmisParaStr(cte.ide.tpEmis).toInt(), cte.ide.cCT, cte.ide.mod);
    cte.infCte.Id = S("CTe") + m_chave;
    cte.ide.cDV = ZIDeDFeUtil::ExtrairDigitoChave(m_chave);
    // In the 44-digit key, 35 digits precede the numeric code: state 2, year and month 4, CNPJ 14,
    // model 2, series 3, number 9, emission type 1. Positions 35 to 42, counted from zero, hold
    // the code and position 43 the check digit. A stored "00012345" comes back as 12345.
    cte.ide.cCT = m_chave.mid(35, 8).toInt();

    // Two fixed decimals, so 4.0 is written as "4.00" and not "4".
    const QString versao = QString::number(cte.infCte.versao, 'f', 2);
    QString nomeRaiz = S("CTe"), nomeEnvelope = S("cteProc");
    // Only the GTVe and CTeOS roots carry versao themselves; for the other two models it appears
    // on infCte and, if there is one, on the envelope.
    bool versaoNaRaiz = false;
    switch (m_modelo) {
    case TModeloCTe::moGTVe:
        nomeRaiz = S("GTVe");
        nomeEnvelope = S("GTVeProc");
        versaoNaRaiz = true;
        break;
    case TModeloCTe::moCTeOS:
        nomeRaiz = S("CTeOS");
        nomeEnvelope = S("cteOSProc");
        versaoNaRaiz = true;
        break;
    case TModeloCTe::moCTeSimp:
        nomeRaiz = S("CTeSimp");
        nomeEnvelope = S("cteSimpProc");
        break;
    case TModeloCTe::moCTe: break;
    }

    Documento()->Limpar();
    Elemento noRaiz = CriarElemento(nomeRaiz, kNamespaceCTe);
    if (versaoNaRaiz)
        noRaiz->DefinirAtributo(S("versao"), versao);
    TZIDeXmlNode *raiz = nullptr;
    TZIDeXmlNode *envelope = nullptr;
    // A protocol number means the document is already authorised, so the root is wrapped in the
    // envelope. Moving noRaiz transfers ownership but not the node's address, so raiz stays usable
    // for the appends below in both branches.
    if (!cte.procCTe.nProt.isEmpty()) {
        Elemento proc = CriarElemento(nomeEnvelope, kNamespaceCTe);
        proc->DefinirAtributo(S("versao"), versao);
        raiz = proc->AnexarFilho(std::move(noRaiz));
        envelope = Documento()->DefinirRaiz(std::move(proc));
    } else {
        raiz = Documento()->DefinirRaiz(std::move(noRaiz));
    }

    Anexar(raiz, GerarInfCte());
    if (!cte.infCTeSupl.qrCodCTe.isEmpty())
        Anexar(raiz, GerarInfCTeSupl());

    const TSignature &ass = cte.signature;
    const bool todos = !ass.DigestValue.isEmpty() && !ass.SignatureValue.isEmpty() && !ass.X509Certificate.isEmpty();
    const bool nenhum = ass.DigestValue.isEmpty() && ass.SignatureValue.isEmpty() && ass.X509Certificate.isEmpty();
    bool assinar = false;
    switch (Opcoes()->ModoAssinatura) {
    case TModoAssinaturaCTe::gaSempre: assinar = true; break;
    case TModoAssinaturaCTe::gaNunca: assinar = false; break;
    case TModoAssinaturaCTe::gaSeAssinado: assinar = todos; break;
    case TModoAssinaturaCTe::gaSeNaoAssinado: assinar = nenhum; break;
    }
    if (assinar) {
        // The reference must match the Id attribute of infCte, which is "CTe" plus the key; it is
        // rebuilt from that Id, so a URI held in the model before is overwritten.
        cte.signature.URI = S("#CTe") + ZIDeDFeUtil::CaracteresChave(cte.infCte.Id);
        Anexar(raiz, GerarSignature(cte.signature));
    }

    // Appended last so that protCTe follows the complete document inside the envelope, as its
    // sibling and not within it.
    if (envelope)
        Anexar(envelope, GerarProtCTe());
    return false;
}

// The sequence of calls is the sequence of elements in the XML, and the layout's schema fixes that
// order, so moving a line changes the validity of the document. The opening groups and the closing
// autXML are common to the four models; the switch supplies what lies between.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfCte()
{
    TCTe &cte = *m_cte;
    Elemento infCte = CriarElemento(S("infCte"));
    infCte->DefinirAtributo(S("Id"), cte.infCte.Id);
    infCte->DefinirAtributo(S("versao"), QString::number(cte.infCte.versao, 'f', 2));
    TZIDeXmlNode *no = infCte.get();
    Elementos lista;

    Anexar(no, GerarIde());
    Anexar(no, GerarCompl());
    Anexar(no, GerarEmit());
    switch (m_modelo) {
    case TModeloCTe::moGTVe:
        Anexar(no, GerarRem());
        Anexar(no, GerarDest());
        // The street decides whether an address exists: with an empty xLgr the whole group is left
        // out, even if other fields are filled.
        if (!cte.origem.xLgr.isEmpty())
            Anexar(no, GerarEnderEmit(S("origem"), cte.origem, "126"));
        if (!cte.destino.xLgr.isEmpty())
            Anexar(no, GerarEnderEmit(S("destino"), cte.destino, "126"));
        Anexar(no, GerarDetGTV());
        break;
    case TModeloCTe::moCTeOS:
        Anexar(no, GerarToma());
        Anexar(no, GerarVPrest());
        Anexar(no, GerarImp());
        Anexar(no, GerarInfCTeNorm());
        // infCteComp is written in both branches; the difference is infCteAnu, which is produced
        // only for layouts before 4.00. The moCTe case applies the same rule.
        if (Versao4()) {
            GerarInfCteComp(lista);
            Anexar(no, lista);
        } else {
            GerarInfCteComp(lista);
            Anexar(no, lista);
            Anexar(no, GerarInfCteAnu());
        }
        break;
    case TModeloCTe::moCTeSimp:
        Anexar(no, GerarToma());
        Anexar(no, GerarInfCarga(cte.infCarga));
        GerarDet(lista);
        Anexar(no, lista);
        Anexar(no, GerarInfModal(cte.infModal.rodo, cte.infModal.aereo, cte.infModal.aquav));
        Anexar(no, GerarCobr(cte.cobr));
        Anexar(no, GerarInfCteSub(cte.infCteSub));
        Anexar(no, GerarImp());
        Anexar(no, GerarTotal());
        break;
    case TModeloCTe::moCTe:
        Anexar(no, GerarRem());
        Anexar(no, GerarExped());
        Anexar(no, GerarReceb());
        Anexar(no, GerarDest());
        Anexar(no, GerarVPrest());
        Anexar(no, GerarImp());
        Anexar(no, GerarInfCTeNorm());
        GerarInfCteComp(lista);
        Anexar(no, lista);
        if (!Versao4())
            Anexar(no, GerarInfCteAnu());
        break;
    }

    GerarAutXML(lista);
    Anexar(no, lista);
    if (Versao3ouMais())
        Anexar(no, GerarInfRespTec());
    return infCte;
}

// The CDATA marks are part of the value, and the final false turns off the filtering that Texto
// applies, so they reach the XML as marks rather than escaped text. Within them the "&" of the QR
// code address needs no escaping.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfCTeSupl()
{
    Elemento elem = CriarElemento(S("infCTeSupl"));
    Anexar(elem.get(), AdicionarNo(TV::tvTexto, S("ZX02"), S("qrCodCTe"), 50, 1000, 1,
                                   S("<![CDATA[") + m_cte->infCTeSupl.qrCodCTe + S("]]>"),
                                   S("Texto com o QR-Code impresso no DACTE"), false));
    return elem;
}

// Written as held: no checks, no alerts, no filter. infFisco follows infProt
// when the protocol carries the authority's message.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarProtCTe()
{
    const TProcCTe &p = m_cte->procCTe;
    Elemento elem = CriarElemento(S("protCTe"));
    // The version comes from the document, since the protocol record is not asked for one.
    elem->DefinirAtributo(S("versao"), QString::number(m_cte->infCte.versao, 'f', 2));
    TZIDeXmlNode *inf = elem->AdicionarFilho(S("infProt"));
    // The protocol read from an authorised document keeps its Id and the
    // authority's message, as the layout has them.
    if (!p.Id.isEmpty())
        inf->DefinirAtributo(S("Id"), p.Id);
    const auto filho = [](TZIDeXmlNode *pai, const QString &tag, const QString &valor) {
        pai->AdicionarFilho(tag)->AdicionarConteudo(valor);
    };
    filho(inf, S("tpAmb"), TpAmbParaStr(p.tpAmb));
    filho(inf, S("verAplic"), p.verAplic);
    filho(inf, S("chCTe"), p.chCTe);
    filho(inf, S("dhRecbto"), ComFuso(p.dhRecbto));
    filho(inf, S("nProt"), p.nProt);
    if (!p.digVal.isEmpty()) // the layout's digVal is optional: none read, none written
        filho(inf, S("digVal"), p.digVal);
    filho(inf, S("cStat"), QString::number(p.cStat));
    filho(inf, S("xMotivo"), p.xMotivo);
    // Either field is enough to write the group, and then both tags appear: a message with code 0
    // gives cMsg "0", and a code without text gives an empty xMsg.
    if (p.cMsg > 0 || !p.xMsg.isEmpty()) {
        TZIDeXmlNode *fisco = elem->AdicionarFilho(S("infFisco"));
        filho(fisco, S("cMsg"), QString::number(p.cMsg));
        filho(fisco, S("xMsg"), p.xMsg);
    }
    return elem;
}

// Each entry becomes its own autXML element in lista, which the caller then attaches. The limit of
// 10 only feeds the alert: with 12 entries, all 12 are still written.
void TCTeXmlWriter::GerarAutXML(Elementos &lista)
{
    const TautXMLCollection &aut = m_cte->autXML;
    for (int i = 0; i < aut.Count(); ++i) {
        Elemento elem = CriarElemento(S("autXML"));
        Anexar(elem.get(), AdicionarNoCNPJCPF(S("F02"), S("F03"), aut.GetItem(i)->CNPJCPF, 1, true));
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(aut.Count(), 10, S("F01"), S("autXML"));
}

// The CNPJ decides whether the group exists: without it the result is null, whatever the contact
// fields hold.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfRespTec()
{
    const TinfRespTec &r = m_cte->infRespTec;
    if (r.CNPJ.isEmpty())
        return nullptr;
    Elemento elem = CriarElemento(S("infRespTec"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNoCNPJ(S("#82"), r.CNPJ, 1058));
    Anexar(no, Texto(S("#083"), S("xContato"), 2, 60, 1, r.xContato, S("Nome da pessoa a ser contatada")));
    Anexar(no, Texto(S("#084"), S("email"), 6, 60, 1, r.email, S("Endereço de E-mail")));
    Anexar(no, Texto(S("#085"), S("fone"), 7, 12, 1, r.fone, S("Telefone")));
    // The identifier and the code are written as a pair or not at all. The hash covers m_chave, so
    // this must run after GerarXml has computed the key of the current document; an earlier key
    // would give a hash that does not match it.
    if (m_idCSRT != 0 && !m_csrt.isEmpty()) {
        Anexar(no, Valor(TV::tvInteiro, S("#086"), S("idCSRT"), 3, 3, 1, m_idCSRT,
                         S("Identificador do código de segurança do responsável técnico")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("#087"), S("hashCSRT"), 28, 28, 1,
                               ZIDeDFeUtil::CalcularHashCSRT(m_csrt, m_chave),
                               S("Hash do token do código de segurança do responsável técnico"), false));
    }
    return elem;
}

} // namespace cte

#undef S
