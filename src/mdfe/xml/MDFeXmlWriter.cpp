// The frame: run, access key, root and envelope, infMDFe, infMDFeSupl, signature,
// protMDFe, and the identification and issuer groups.
#include "mdfe/xml/MDFeXmlWriter.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"
#include "platform/core/FusoHorario.h"

namespace mdfe {

using TV = TTipoValorXml;
// Works on string literals only, and is undefined at the end so that such a short name doesn't
// reach other code.
#define S QStringLiteral

using namespace EscritaXml;

// The model is not copied: GerarXml reads it and also writes the key, check digit, numeric code
// and signature URI back into it. It must be non-null and stay alive while the writer runs.
TMDFeXmlWriter::TMDFeXmlWriter(TMDFe *mdfe)
    : m_mdfe(mdfe)
{
}

TMDFeXmlWriter::~TMDFeXmlWriter() = default;

std::unique_ptr<TZIDeXmlWriterOptions> TMDFeXmlWriter::CriarOpcoes()
{
    return std::make_unique<TMDFeXmlWriterOptions>();
}

// static_cast checks nothing at run time. It holds only while the base keeps an object of the type
// made by CriarOpcoes, so the two have to change together.
TMDFeXmlWriterOptions *TMDFeXmlWriter::Opcoes() const
{
    return static_cast<TMDFeXmlWriterOptions *>(TZIDeXmlWriter::Opcoes());
}

// Like Inteiro and Dinheiro, this fixes the value type and returns a detached element. Nothing
// reaches the tree until the caller hands the result to Anexar.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::Texto(const QString &ID, const QString &TAG, int Min, int Max,
                                               int Ocorrencia, const QString &valor, const QString &Descricao)
{
    return AdicionarNo(TV::tvTexto, ID, TAG, Min, Max, Ocorrencia, valor, Descricao);
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::Inteiro(const QString &ID, const QString &TAG, int Min, int Max,
                                                 int Ocorrencia, int valor, const QString &Descricao)
{
    return AdicionarNo(TV::tvInteiro, ID, TAG, Min, Max, Ocorrencia, valor, Descricao);
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::Dinheiro(const QString &ID, const QString &TAG, int Min, int Max,
                                                  int Ocorrencia, Currency valor, const QString &Descricao)
{
    return AdicionarNo(TV::tvDecimal2, ID, TAG, Min, Max, Ocorrencia, QVariant::fromValue(valor), Descricao);
}

// The 3.00 form carries the offset of the issuer's state, as in 2024-05-10T08:30:00-03:00 (25
// characters); the older one stops at the seconds (19). GerarIde passes these same lengths as
// limits, so both have to change together.
QString TMDFeXmlWriter::DataHora(const QDateTime &momento) const
{
    if (Versao3())
        return DataHoraComFuso(momento, m_mdfe->ide.cUF);
    return DateTimeTodh(momento);
}

QString TMDFeXmlWriter::CodigoDoSchema(const QString &codigo, const QStringList &permitidos, const QString &ID,
                                       const QString &TAG, const QString &Descricao)
{
    // Older layouts, empty codes and permitted codes pass unchanged. In 3.00 a tpEmis outside 1 to
    // 3 is reported and comes back as an empty text, so the invalid code is never written.
    if (!Versao3() || codigo.isEmpty() || permitidos.contains(codigo))
        return codigo;
    AdicionarAlerta(ID, TAG, Descricao, ERR_MSG_INVALIDO + S(" (código fora do leiaute 3.00, não gerado) [") + codigo
                                            + QLatin1Char(']'));
    return {};
}

// The alert check runs in every layout, but the count is cut only in 3.00 and only when the
// maximum is the schema's own. With 60 loading municipalities and a maximum of 50, 3.00 writes 50
// and an older layout writes 60.
int TMDFeXmlWriter::Ocorrencias(int quantidade, int maximo, bool maximoDoSchema, const QString &ID, const QString &TAG)
{
    AlertarOcorrencias(*this, quantidade, maximo, ID, TAG);
    return maximoDoSchema && Versao3() ? std::min(quantidade, maximo) : quantidade;
}

void TMDFeXmlWriter::AlertarUF(const QString &UF, const QString &ID, const QString &TAG)
{
    // Only reports: the caller has already attached the element with the value as given.
    if (!ZIDeDFeUtil::ValidarSiglaUF(UF))
        AdicionarAlerta(ID, TAG, S("Sigla da UF"), ERR_MSG_INVALIDO);
}

// Builds the whole document from the model. The key comes first, since infMDFe, the signature and
// ide all use it; then the parts are attached in document order. A false result means that alerts
// were raised, not that the tree is missing.
bool TMDFeXmlWriter::GerarXml()
{
    TMDFe &m = *m_mdfe;
    // The result depends on this list being empty at the end, so alerts left from an earlier run
    // would make a good document return false.
    ListaDeAlertas().clear();

    bool ok = false;
    // Set before any group is built, because GerarInfModal derives versaoModal from it.
    m_versao = DblParaVersaoMDFe(ok, m.infMDFe.versao);

    // A model that isn't a number stops the run before the manifest is changed or the previous
    // document is dropped.
    const int modelo = m.ide.mod.trimmed().toInt(&ok);
    if (!ok)
        throw EZIDeDFeException(S("\"%1\" não é um modelo de documento válido").arg(m.ide.mod));
    m_chave = ZIDeDFeUtil::GerarChaveAcesso(m.ide.cUF, m.ide.dhEmi, m.emit.CNPJCPF, m.ide.serie, m.ide.nMDF,
                                            TpEmisParaStr(m.ide.tpEmis).toInt(), m.ide.cMDF, modelo);
    // Must come before GerarInfMDFe, which writes this Id as an attribute, and before GerarIde,
    // which writes the cDV and cMDF set below.
    m.infMDFe.Id = S("MDFe") + m_chave;
    // A drawn numeric code goes back into the model, so writing again gives the same key.
    m.ide.cDV = ZIDeDFeUtil::ExtrairDigitoChave(m.infMDFe.Id);
    // The numeric code follows the first 35 digits of the 44-digit key: state 2, year and month 4,
    // issuer 14, model 2, series 3, number 9, emission type 1. One check digit comes after it.
    // Digits 00012345 are stored as 12345.
    m.ide.cMDF = m_chave.mid(35, 8).toInt();

    const QString &ns = LeituraResposta::kNamespaceMDFe;
    Documento()->Limpar();
    TZIDeXmlNode *raiz = nullptr;
    TZIDeXmlNode *envelope = nullptr;
    Elemento noMDFe = CriarElemento(S("MDFe"), ns);
    // A protocol number decides the envelope. With one, mdfeProc becomes the root and MDFe its
    // first child; without one, MDFe is the root and no protMDFe is written.
    if (!m.procMDFe.nProt.isEmpty()) {
        Elemento proc = CriarElemento(S("mdfeProc"), ns);
        proc->DefinirAtributo(S("versao"), QString::number(m.infMDFe.versao, 'f', 2));
        // The tree takes ownership of the element, and raiz remains a plain pointer to the MDFe
        // node. The later parts are attached through it whether or not there is an envelope.
        raiz = proc->AnexarFilho(std::move(noMDFe));
        envelope = Documento()->DefinirRaiz(std::move(proc));
    } else {
        raiz = Documento()->DefinirRaiz(std::move(noMDFe));
    }

    Anexar(raiz, GerarInfMDFe());
    // The supplement goes between infMDFe and the signature, so it has to be attached here and not
    // later.
    if (!m.infMDFeSupl.qrCodMDFe.isEmpty())
        Anexar(raiz, GerarInfMDFeSupl());

    const TSignature &ass = m.signature;
    const bool todos = !ass.DigestValue.isEmpty() && !ass.SignatureValue.isEmpty() && !ass.X509Certificate.isEmpty();
    const bool nenhum = ass.DigestValue.isEmpty() && ass.SignatureValue.isEmpty() && ass.X509Certificate.isEmpty();
    bool assinar = false;
    switch (Opcoes()->ModoAssinatura) {
    case TModoAssinatura::maSempre: assinar = true; break;
    case TModoAssinatura::maNunca: assinar = false; break;
    case TModoAssinatura::maSeAssinada: assinar = todos; break;
    case TModoAssinatura::maSeNaoAssinada: assinar = nenhum; break;
    }
    if (assinar) {
        // The reference has to match the Id attribute of infMDFe, which is the same text without
        // the leading #. It is rebuilt on each signed run, so a URI read from another document
        // doesn't survive.
        m.signature.URI = S("#MDFe") + m_chave;
        Anexar(raiz, GerarSignature(m.signature));
    }

    // The protocol is a sibling of MDFe, attached to the envelope after it.
    if (envelope)
        Anexar(envelope, GerarProtMDFe());
    return ListaDeAlertas().isEmpty();
}

// The order of the Anexar calls is the order of the elements in the output, so a new group has to
// be placed where the layout expects it. Insurance, predominant product and technical contact are
// written in 3.00 only.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfMDFe()
{
    TMDFe &m = *m_mdfe;
    Elemento inf = CriarElemento(S("infMDFe"));
    inf->DefinirAtributo(S("Id"), m.infMDFe.Id);
    inf->DefinirAtributo(S("versao"), QString::number(m.infMDFe.versao, 'f', 2));
    TZIDeXmlNode *no = inf.get();
    Anexar(no, GerarIde());
    Anexar(no, GerarEmit());
    Anexar(no, GerarInfModal());
    Anexar(no, GerarInfDoc());
    if (Versao3()) {
        // The schema has no limit on the insurances; the layout's limit is an alert only.
        Ocorrencias(m.seg.Count(), 990, false, S("#118"), S("seg"));
        for (const TSegCollectionItem *s : m.seg)
            Anexar(no, GerarSeg(*s));
        // An empty xProd means that there is no predominant product, and the group is left out
        // even if its other fields are filled.
        if (!m.prodPred.xProd.isEmpty())
            Anexar(no, GerarProdPred());
    }
    Anexar(no, GerarTot());
    // Unlike the other groups this one gets the parent node and attaches its own elements, as it
    // yields several siblings instead of one.
    GerarLacresEAutXML(no);
    Anexar(no, GerarInfAdic());
    if (Versao3() && !m.infRespTec.CNPJ.isEmpty())
        Anexar(no, GerarInfRespTec());
    return inf;
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfMDFeSupl()
{
    Elemento supl = CriarElemento(S("infMDFeSupl"));
    // The CDATA markers are added by hand and add 12 characters (9 before, 3 after): a QR text of
    // 100 characters is handed over as 112, next to the limits 50 and 1000.
    Anexar(supl.get(),
           AdicionarNo(TV::tvTexto, S("#318"), S("qrCodMDFe"), 50, 1000, 1,
                       S("<![CDATA[") + m_mdfe->infMDFeSupl.qrCodMDFe + S("]]>"), S("Texto do QR-Code para consulta"),
                       false));
    return supl;
}

// Called only when there is an envelope. It repeats the stored protocol answer without the length
// limits used for the manifest's own fields, and each field gets its element even when the value
// is empty.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarProtMDFe()
{
    const TProcDFe &p = m_mdfe->procMDFe;
    Elemento prot = CriarElemento(S("protMDFe"));
    prot->DefinirAtributo(S("versao"), QString::number(m_mdfe->infMDFe.versao, 'f', 2));
    TZIDeXmlNode *inf = prot->AdicionarFilho(S("infProt"));
    auto campo = [inf](const QString &tag, const QString &valor) { inf->AdicionarFilho(tag)->AdicionarConteudo(valor); };
    campo(S("tpAmb"), TpAmbParaStr(p.tpAmb));
    campo(S("verAplic"), p.verAplic);
    campo(S("chMDFe"), p.chDFe);
    // Written with the offset in every layout, unlike the manifest's own moments, which go through
    // DataHora.
    campo(S("dhRecbto"), DataHoraComFuso(p.dhRecbto, m_mdfe->ide.cUF));
    campo(S("nProt"), p.nProt);
    campo(S("digVal"), p.digVal);
    campo(S("cStat"), QString::number(p.cStat));
    campo(S("xMotivo"), p.xMotivo);
    return prot;
}

// Relies on GerarXml having stored cMDF and cDV first; otherwise these elements could disagree
// with the key in the Id.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarIde()
{
    TMDFe &m = *m_mdfe;
    TIde &ide = m.ide;
    Elemento elem = CriarElemento(S("ide"));
    TZIDeXmlNode *no = elem.get();
    const QString dscUF = S("Sigla da UF");

    Anexar(no, Inteiro(S("#5"), S("cUF"), 2, 2, 1, ide.cUF, S("Código IBGE da UF")));
    if (!ZIDeDFeUtil::ValidarCodigoUF(ide.cUF))
        AdicionarAlerta(S("#5"), S("cUF"), S("Código IBGE da UF"), ERR_MSG_INVALIDO);
    Anexar(no, Texto(S("#6"), S("tpAmb"), 1, 1, 1, TpAmbParaStr(ide.tpAmb), S("Identificação do Ambiente")));
    Anexar(no, Texto(S("#7"), S("tpEmit"), 1, 1, 1, TpEmitenteParaStr(ide.tpEmit), S("Tipo do Emitente")));
    // Two conditions apply: older layouts never get tpTransp, and in 3.00 ttNenhum stands for not
    // informed and gives no element.
    if (Versao3() && ide.tpTransp != TTransportadorMDFe::ttNenhum)
        Anexar(no, Texto(S("#7"), S("tpTransp"), 1, 1, 1, TransportadorParaStr(ide.tpTransp),
                         S("Tipo de Transportador")));
    // The conversion can't fail here, as GerarXml has already refused a model that isn't a number.
    Anexar(no, Inteiro(S("#7"), S("mod"), 2, 2, 1, ide.mod.trimmed().toInt(), S("Modelo do Documento Fiscal")));
    Anexar(no, Inteiro(S("#8"), S("serie"), 1, 3, 1, ide.serie, S("Série do Documento Fiscal")));
    Anexar(no, Inteiro(S("#9"), S("nMDF"), 1, 9, 1, ide.nMDF, S("Numero do Documento Fiscal")));
    Anexar(no, Inteiro(S("#10"), S("cMDF"), 8, 8, 1, ide.cMDF, S("Código do Documento Fiscal")));
    Anexar(no, Inteiro(S("#11"), S("cDV"), 1, 1, 1, ide.cDV, S("Digito Verificador")));
    Anexar(no, Texto(S("#12"), S("modal"), 1, 1, 1, ModalParaStr(ide.modal), S("Tipo de Modal")));
    const int tamDH = Versao3() ? 25 : 19;
    Anexar(no, Texto(S("#13"), S("dhEmi"), tamDH, tamDH, 1, DataHora(ide.dhEmi), S("Data de emissão")));
    // The 3.00 schema lists the emission types 1 to 3 and the process 0 only.
    const QString dscEmis = S("Tipo de Emissão");
    Anexar(no, Texto(S("#14"), S("tpEmis"), 1, 1, 1,
                     CodigoDoSchema(TpEmisParaStr(ide.tpEmis), {S("1"), S("2"), S("3")}, S("#14"), S("tpEmis"), dscEmis),
                     dscEmis));
    const QString dscProc = S("Processo de emissão do DF-e");
    Anexar(no, Texto(S("#16"), S("procEmi"), 1, 1, 1,
                     CodigoDoSchema(ProcEmiParaStr(ide.procEmi), {S("0")}, S("#16"), S("procEmi"), dscProc), dscProc));
    Anexar(no, Texto(S("#17"), S("verProc"), 1, 20, 1, ide.verProc, S("Versão do processo de emissão")));
    Anexar(no, Texto(S("#18"), S("UFIni"), 2, 2, 1, ide.UFIni, dscUF));
    AlertarUF(ide.UFIni, S("#018"), S("UFIni"));
    Anexar(no, Texto(S("#19"), S("UFFim"), 2, 2, 1, ide.UFFim, dscUF));
    AlertarUF(ide.UFFim, S("#019"), S("UFFim"));

    // The loops run to the returned count and not to Count(), which is how surplus items are left
    // out in 3.00. The items dropped are the last ones in the list.
    const int nCarrega = Ocorrencias(ide.infMunCarrega.Count(), 50, true, S("#20"), S("infMunCarrega"));
    for (int i = 0; i < nCarrega; ++i) {
        const TinfMunCarregaCollectionItem *c = ide.infMunCarrega.GetItem(i);
        TZIDeXmlNode *item = no->AdicionarFilho(S("infMunCarrega"));
        Anexar(item, Inteiro(S("#21"), S("cMunCarrega"), 7, 7, 1, c->cMunCarrega,
                             S("Código do Município de Carregamento")));
        Anexar(item, Texto(S("#22"), S("xMunCarrega"), 2, 60, 1, c->xMunCarrega, S("Nome do Município de Carregamento")));
    }
    const int nPercurso = Ocorrencias(ide.infPercurso.Count(), 25, true, S("#24"), S("infPercurso"));
    for (int i = 0; i < nPercurso; ++i) {
        TZIDeXmlNode *item = no->AdicionarFilho(S("infPercurso"));
        Anexar(item, Texto(S("#24"), S("UFPer"), 2, 2, 1, ide.infPercurso.GetItem(i)->UFPer,
                           S("Sigla da UF do percurso do veículo")));
    }
    // 30/12/1899 is day zero of the Delphi date type, so that day or an earlier one counts as not
    // filled in, just like an invalid moment.
    if (ide.dhIniViagem.isValid() && ide.dhIniViagem.date() > QDate(1899, 12, 30))
        Anexar(no, Texto(S("#024a"), S("dhIniViagem"), tamDH, tamDH, 1, DataHora(ide.dhIniViagem),
                         S("Data e Hora previstas de Inicio da Viagem")));
    // These two look at the version itself, not at the layout chosen from it.
    if (m.infMDFe.versao >= 3.0) {
        // Only a yes is written; for any other value the element is absent, not 0.
        if (ide.indCanalVerde == TIndicador::tiSim)
            Anexar(no, Texto(S("#27"), S("indCanalVerde"), 1, 1, 0, IndicadorParaStr(ide.indCanalVerde),
                             S("Indicador de Canal Verde")));
        if (ide.indCarregaPosterior == TIndicador::tiSim)
            Anexar(no, Texto(S("#27"), S("indCarregaPosterior"), 1, 1, 0, IndicadorParaStr(ide.indCarregaPosterior),
                             S("Indicador de Carregamento Posterior")));
    }
    return elem;
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarEmit()
{
    const Temit &emit = m_mdfe->emit;
    Elemento elem = CriarElemento(S("emit"));
    TZIDeXmlNode *no = elem.get();
    const QString dscIE = S("Inscrição Estadual");
    Anexar(no, AdicionarNoCNPJCPF(S("#26"), S("#26a"), emit.CNPJCPF, 1, true));
    // Punctuation is removed, so 123.456-7 becomes 1234567. A text without digits, such as ISENTO,
    // becomes empty and in 3.00 gives no IE element.
    const QString ie = SomenteNumeros(emit.IE);
    Elemento noIE = Texto(S("#26"), S("IE"), 2, 14, 1, ie, dscIE);
    // The 3.00 schema takes no empty IE (2 to 14 digits, or none at all).
    if (!(Versao3() && ie.isEmpty()))
        Anexar(no, std::move(noIE));
    // This optional check looks at the text as typed, not at the digits in ie, and runs even when
    // the element was left out above. The state comes from ide.cUF, not from the issuer's address.
    if (Opcoes()->ValidarInscricaoEstadual) {
        if (emit.IE.trimmed().isEmpty())
            AdicionarAlerta(S("#26"), S("IE"), dscIE, ERR_MSG_VAZIO);
        else if (!ZIDeDFeUtil::IEValida(emit.IE, CodigoUFParaSigla(m_mdfe->ide.cUF)))
            AdicionarAlerta(S("#26"), S("IE"), dscIE, ERR_MSG_INVALIDO);
    }
    Anexar(no, Texto(S("#22"), S("xNome"), 2, 60, 1, emit.xNome, S("Razão social ou Nome")));
    Anexar(no, Texto(S("#23"), S("xFant"), 1, 60, 0, emit.xFant, S("Nome fantasia")));
    Anexar(no, GerarEnderEmit());
    return elem;
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarEnderEmit()
{
    const TenderEmit &e = m_mdfe->emit.enderEmit;
    // Code, name and state are resolved together, and the elements below take all three from mun.
    // Mixing in e.cMun, e.xMun or e.UF could write a code and a name that don't belong together.
    const TMunicipioEscrito mun =
        ResolverMunicipio(1058, e.UF, e.xMun, e.cMun, Opcoes()->NormatizarMunicipios, Opcoes()->PathArquivoMunicipios);
    Elemento elem = CriarElemento(S("enderEmit"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#34"), S("xLgr"), 2, 60, 1, e.xLgr, S("Logradouro")));
    Anexar(no, Texto(S("#35"), S("nro"), 1, 60, 1,
                     ZIDeDFeUtil::FormatarNumeroEndereco(Opcoes()->CompletarNumeroEndereco, e.nro),
                     S("Número do Logradouro")));
    Anexar(no, Texto(S("#36"), S("xCpl"), 1, 60, 0, e.xCpl, S("Complemento")));
    Anexar(no, Texto(S("#37"), S("xBairro"), 2, 60, 1, e.xBairro, S("Bairro")));
    Anexar(no, Inteiro(S("#38"), S("cMun"), 7, 7, 1, mun.cMun, S("Código IBGE do município")));
    // An invalid code is reported but still written, as with the state below.
    if (!ZIDeDFeUtil::ValidarCodigoMunicipio(mun.cMun))
        AdicionarAlerta(S("#29"), S("cMun"), S("Código IBGE do município"), ERR_MSG_INVALIDO);
    Anexar(no, Texto(S("#39"), S("xMun"), 2, 60, 1, mun.xMun, S("Nome do município")));
    Anexar(no, Inteiro(S("#40"), S("CEP"), 8, 8, 1, e.CEP, S("CEP")));
    Anexar(no, Texto(S("#41"), S("UF"), 2, 2, 1, mun.UF, S("Sigla da UF")));
    AlertarUF(mun.UF, S("#32"), S("UF"));
    // The limits apply to digits alone: (11) 3333-4444 is passed as 1133334444, 10 characters
    // within 7 to 12.
    Anexar(no, Texto(S("#42"), S("fone"), 7, 12, 0, SomenteNumeros(e.fone), S("Telefone")));
    Anexar(no, Texto(S("#43"), S("email"), 1, 60, 0, e.email, S("Endereço de E-mail")));
    return elem;
}

// Writes the one transport group that ide.modal selects, the same field GerarIde writes as modal,
// so the two agree. Data held for the other modals is ignored.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfModal()
{
    const TIde &ide = m_mdfe->ide;
    Elemento elem = CriarElemento(S("infModal"));
    elem->DefinirAtributo(S("versaoModal"), ObterVersaoModal(m_versao, ide.modal));
    // There is no default branch: a new modal needs its own case here, or infModal would be
    // written with just its version attribute.
    switch (ide.modal) {
    case TModalMDFe::moRodoviario: Anexar(elem.get(), GerarRodo()); break;
    case TModalMDFe::moAereo: Anexar(elem.get(), GerarAereo()); break;
    case TModalMDFe::moAquaviario: Anexar(elem.get(), GerarAquav()); break;
    case TModalMDFe::moFerroviario: Anexar(elem.get(), GerarFerrov()); break;
    }
    return elem;
}

} // namespace mdfe

#undef S
