/*
 * Turns the codes used in fiscal documents into enumeration values and back, mainly through
 * parallel lists in which position ties a text to its value. The short functions pair one
 * enumeration with one table from ZIDeDFeTabelas and leave the search to shared templates, so a
 * change to a table reaches the functions that use it. Failure is reported in different ways:
 * through the `ok` flag, as an empty or fixed text, or, for schema names, as an exception. Event
 * types can also be read through converters kept in a process-wide registry, which must be filled
 * by RegistrarConversorTpEvento before StrParaTpEventoRegistrado can find anything there.
 */
#include "dfe/codes/ZIDeConversao.h"

#include <stdexcept>

using namespace ZIDeDFeTabelas;

namespace {

bool IgualSemCaixa(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Raises only a to z and leaves other characters alone, accented letters included, so a registry
// key has one form whatever the locale: "nfe" and "NFe" both become "NFE", while "é" stays "é".
QString MaiusculasAscii(const QString &s)
{
    QString r = s;
    // The loop runs over a non-const copy, so QString detaches it on the first write and the
    // caller's text keeps its case.
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

// One registry entry. `chave` is held already in capitals, which lets both registry functions
// compare keys with a plain ==.
struct TRegistroConversor {
    TStrToTpEventoDFe conversor;
    QString chave;
};

std::vector<TRegistroConversor> &Registro()
{
    // Being local to the function, the list is built on first use, so a converter can be
    // registered during the static initialisation of another source file without depending on the
    // order in which files are initialised.
    static std::vector<TRegistroConversor> r;
    return r;
}

} // namespace

// Looks `texto` up without regard to case and returns the value at the same position. With textos
// {"1", "2"} and valores {10, 20}, "2" gives 20 with ok true, and "9" gives 10 with ok false, so
// the result means something only after `ok` has been checked.
int ConverterTextoEmEnumerado(bool &ok, const QString &texto, const QStringList &textos, const std::vector<int> &valores)
{
    // -1 stands for "not found", so it cannot be used as a real value in `valores`: a match on it
    // would be reported as a failure.
    int r = -1;
    // Stops at the shorter list, so a surplus text or value is ignored instead of being read out
    // of range.
    const int n = std::min<int>(textos.size(), int(valores.size()));
    // The loop does not stop at a match: when a text is repeated, the last occurrence decides the
    // value.
    for (int i = 0; i < n; ++i)
        if (IgualSemCaixa(texto, textos.at(i)))
            r = valores[size_t(i)];
    ok = r != -1;
    // A failed search still yields a usable value, the first of the list, or 0 when the list is
    // empty.
    if (!ok)
        r = valores.empty() ? 0 : valores.front();
    return r;
}

// The reverse search, by value. An unknown value gives an empty text with no other signal, and
// when several texts share a value the last one is returned.
QString ConverterEnumeradoEmTexto(int valor, const QStringList &textos, const std::vector<int> &valores)
{
    QString r;
    const int n = std::min<int>(textos.size(), int(valores.size()));
    for (int i = 0; i < n; ++i)
        if (valores[size_t(i)] == valor)
            r = textos.at(i);
    return r;
}

// `ok` is passed by reference straight to the template. Types that also have a ParaStr function
// here use the same table in both directions, so the text written and the text read cannot drift
// apart; exceptions are noted where they occur.
TZIDeTipoImpressao StrParaTpImp(bool &ok, const QString &s) { return StrParaTabela<TZIDeTipoImpressao>(ok, s, TipoImpressao()); }
QString TpEmisParaStr(TZIDeTipoEmissao v) { return TabelaParaStr(v, TipoEmissao()); }
TZIDeTipoEmissao StrParaTpEmis(bool &ok, const QString &s) { return StrParaTabela<TZIDeTipoEmissao>(ok, s, TipoEmissao()); }
QString TpAmbParaStr(TZIDeTipoAmbiente v) { return TabelaParaStr(v, TipoAmbiente()); }
TZIDeTipoAmbiente StrParaTpAmb(bool &ok, const QString &s) { return StrParaTabela<TZIDeTipoAmbiente>(ok, s, TipoAmbiente()); }
QString ProcEmiParaStr(TZIDeProcessoEmissao v) { return TabelaParaStr(v, ProcessoEmissao()); }
TZIDeProcessoEmissao StrParaProcEmi(bool &ok, const QString &s) { return StrParaTabela<TZIDeProcessoEmissao>(ok, s, ProcessoEmissao()); }
QString TpNFParaStr(TTipoNFe v) { return TabelaParaStr(v, TipoNFe()); }
TTipoNFe StrParaTpNF(bool &ok, const QString &s) { return StrParaTabela<TTipoNFe>(ok, s, TipoNFe()); }
QString IndicadorParaStr(TIndicador v) { return TabelaParaStr(v, Indicador()); }
TIndicador StrParaIndicador(bool &ok, const QString &s) { return StrParaTabela<TIndicador>(ok, s, Indicador()); }
TIndicadorEx StrParaIndicadorEx(bool &ok, const QString &s) { return StrParaTabela<TIndicadorEx>(ok, s, IndicadorEx()); }
TindIEDest StrParaIndIEDest(bool &ok, const QString &s) { return StrParaTabela<TindIEDest>(ok, s, IndIEDest()); }
TSituacaoDFe StrParaSituacaoDFe(bool &ok, const QString &s) { return StrParaTabela<TSituacaoDFe>(ok, s, SituacaoDFe()); }
TtpIntegra StrParaTpIntegra(bool &ok, const QString &s) { return StrParaTabela<TtpIntegra>(ok, s, TpIntegra()); }

// Runs parallel to SiglasUF: both have 27 entries in the same order, so position 24 holds 35 here
// and "SP" there. A state added, removed or moved in one list must be changed in the other too.
const std::vector<int> &CodigosUF()
{
    static const std::vector<int> c{12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
    return c;
}

const QStringList &SiglasUF()
{
    static const QStringList s{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                               "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    return s;
}

// Finds the position of the code and takes the abbreviation at that position: 35 gives "SP". A
// code not in the list, such as 99, gives an empty text.
QString CodigoUFParaSigla(int codigo)
{
    const auto &c = CodigosUF();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i] == codigo)
            return SiglasUF().at(int(i));
    return {};
}

// Accepts a schema name with or without the "sch" prefix and with or without a suffix starting at
// an underscore. "procNFe_v4.00.xsd" is cut to "procNFe", becomes "schprocNFe" and matches
// position 2. Unlike the conversions with an `ok` flag, it throws when nothing matches, and an
// empty text ends there too.
TSchemaDFe StrParaSchemaDFe(const QString &s)
{
    // The position found is cast directly to TSchemaDFe, so this order must follow the declaration
    // of the enumeration. Inserting a name in the middle shifts the result of those after it.
    static const QStringList nomes{"schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe",
                                   "schprocCTe", "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe",
                                   "schprocEventoMDFe", "schresBPe", "schprocBPe", "schprocEventoBPe", "schprocGTVe",
                                   "schprocCTeSimp"};
    // Only the first underscore counts; everything from it onwards is dropped, which makes the
    // result independent of the schema version.
    const int p = s.indexOf(QLatin1Char('_'));
    QString nome = p < 0 ? s : s.left(p);
    if (!nome.startsWith(QLatin1String("sch")))
        nome.prepend(QLatin1String("sch"));
    for (int i = 0; i < nomes.size(); ++i)
        if (IgualSemCaixa(nomes.at(i), nome))
            return TSchemaDFe(i);
    // The message quotes the name after cutting and prefixing, not the text received: "abc_v1" is
    // reported as "schabc". toStdString makes it UTF-8, which keeps the accents.
    throw std::runtime_error((QLatin1Char('"') + nome + QStringLiteral("\" não é um valor TSchemaDFe válido.")).toStdString());
}

QString TpEventoParaStr(TZIDeTipoEvento v) { return TabelaParaTexto(v, TipoEvento()); }

// Gives the symbolic name of an event type, whereas TpEventoParaStr takes its text from the
// TipoEvento table.
QString TpEventoParaNome(TZIDeTipoEvento v)
{
    // The list carries no values, so position alone links a name to its event type. The blank
    // entries hold the places of types without a name here; removing one would shift the names
    // that follow.
    static const QStringList nomes{
    QStringLiteral("NaoMapeado"),
    QStringLiteral("CCe"),
    QStringLiteral("Cancelamento"),
    QStringLiteral("ManifDestConfirmacao"),
    QStringLiteral("ManifDestCiencia"),
    QStringLiteral("ManifDestDesconhecimento"),
    QStringLiteral("ManifDestOperNaoRealizada"),
    QStringLiteral("Encerramento"),
    QStringLiteral("EPEC"),
    QStringLiteral("InclusaoCondutor"),
    QStringLiteral("MultiModal"),
    QStringLiteral("RegistroPassagem"),
    QStringLiteral("RegistroPassagemBRId"),
    QStringLiteral("EPECNFe"),
    QStringLiteral("RegistroCTe"),
    QStringLiteral("RegistroPassagemNFeCancelado"),
    QStringLiteral("RegistroPassagemNFeRFID"),
    QStringLiteral("CTeCancelado"),
    QStringLiteral("MDFeCancelado"),
    QStringLiteral("VistoriaSuframa"),
    QStringLiteral("PedProrrog1"),
    QStringLiteral("PedProrrog2"),
    QStringLiteral("CanPedProrrog1"),
    QStringLiteral("CanPedProrrog2"),
    QStringLiteral("EventoFiscoPP1"),
    QStringLiteral("EventoFiscoPP2"),
    QStringLiteral("EventoFiscoCPP1"),
    QStringLiteral("EventoFiscoCPP2"),
    QStringLiteral("RegistroPassagemNFe"),
    QStringLiteral("ConfInternalizacao"),
    QStringLiteral("CTeAutorizado"),
    QStringLiteral("MDFeAutorizado"),
    QStringLiteral("PrestDesacordo"),
    QStringLiteral("GTV"),
    QStringLiteral("MDFeAutorizado2"),
    QStringLiteral("NaoEmbarque"),
    QStringLiteral("MDFeCancelado2"),
    QStringLiteral("MDFeAutorizadoComCTe"),
    QStringLiteral("RegPasNfeProMDFe"),
    QStringLiteral("RegPasNfeProMDFeCte"),
    QStringLiteral("RegPasAutMDFeComCte"),
    QStringLiteral("CancelamentoMDFeAutComCTe"),
    QStringLiteral("AverbacaoExportacao"),
    QStringLiteral("AutCteComplementar"),
    QStringLiteral("CancCteComplementar"),
    QStringLiteral("CTeSubstituicao"),
    QStringLiteral("CTeAnulacao"),
    QStringLiteral("LiberacaoEPEC"),
    QStringLiteral("LiberacaoPrazoCanc"),
    QStringLiteral("AutorizadoRedespacho"),
    QStringLiteral("AutorizadoRedespIntermed"),
    QStringLiteral("AutorizadoSubcontratacao"),
    QStringLiteral("AutorizadoServMultimodal"),
    QStringLiteral("CancelamentoPorSubstituicao"),
    QStringLiteral("AlteracaoPoltrona"),
    QString(),
    QString(),
    QString(),
    QString(),
    QString(),
    QString(),
    QString(),
    QStringLiteral("ExcessoBagagem"),
    QStringLiteral("EncerramentoFisco"),
    QStringLiteral("ComprEntregaNFe"),
    QStringLiteral("CancComprEntregaNFe"),
    QStringLiteral("AtorInteressadoNFe"),
    QStringLiteral("ComprEntregaCTe"),
    QStringLiteral("CancComprEntregaCTe"),
    QString(),
    QString(),
    QStringLiteral("CancPrestDesacordo"),
    QStringLiteral("InsucessoEntregaCTe"),
    QStringLiteral("CancInsucessoEntregaCTe"),
    QString(),
    QString(),
    QStringLiteral("ConcFinanceira"),
    QStringLiteral("CancConcFinanceira"),
    QStringLiteral("RegistroPassagemMDFe"),
    QStringLiteral("CancGenerico"),
    QStringLiteral("PagIntegLibCredPresAdq"),
    QStringLiteral("ImporALCZFM"),
    QStringLiteral("PerecPerdaRouboFurtoTranspContratFornec"),
    QStringLiteral("FornecNaoRealizPagAntec"),
    QStringLiteral("SolicApropCredPres"),
    QStringLiteral("DestItemConsPessoal"),
    QStringLiteral("PerecPerdaRouboFurtoTranspContratAqu"),
    QStringLiteral("AceiteDebitoApuracaoNotaCredito"),
    QStringLiteral("ImobilizacaoItem"),
    QStringLiteral("SolicApropCredCombustivel"),
    QStringLiteral("SolicApropCredBensServicos"),
    QStringLiteral("ManifPedTransfCredIBSSucessao"),
    QStringLiteral("ManifPedTransfCredCBSSucessao"),
    QStringLiteral("AtualizacaoDataPrevisaoEntrega")
    };
    return TabelaParaTexto(v, nomes);
}

// The first converter registered under a key stays: a later one with the same key, in whatever
// ASCII case, is dropped silently. Registering twice is therefore harmless, but it cannot replace
// a converter.
void RegistrarConversorTpEvento(TStrToTpEventoDFe conversor, const QString &chave)
{
    const QString k = MaiusculasAscii(chave);
    for (const auto &r : Registro())
        if (r.chave == k)
            return;
    Registro().push_back({std::move(conversor), k});
}

// Hands the text to the converter registered under `chave`, ignoring ASCII case. With no converter
// for that key it returns teNaoMapeado and does not touch `ok`, which keeps the value the caller
// gave it.
TZIDeTipoEvento StrParaTpEventoRegistrado(bool &ok, const QString &texto, const QString &chave)
{
    TZIDeTipoEvento r = TZIDeTipoEvento::teNaoMapeado;
    const QString k = MaiusculasAscii(chave);
    // Needs no early exit, because registration keeps keys unique and so at most one converter
    // runs.
    for (const auto &reg : Registro())
        if (reg.chave == k)
            r = reg.conversor(ok, texto);
    return r;
}

QString OrigParaStr(TOrigemMercadoria v) { return TabelaParaStr(v, OrigemMercadoria()); }
TOrigemMercadoria StrParaOrig(bool &ok, const QString &s) { return StrParaTabela<TOrigemMercadoria>(ok, s, OrigemMercadoria()); }

namespace {
// The texts accepted when reading, each different from the others, so that situations sharing a
// number can be told apart. "10" and "10part" are separate entries, as are "41" and "41rep", and
// "90", "91", "SN" and "90part" cover the four whose descriptions begin with 90.
const QStringList &CSTICMSLidos()
{
    static const QStringList t{"", "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80",
                               "81", "90", "91", "SN", "10part", "90part", "41rep", "60rep", "02", "15", "53", "61"};
    return t;
}
} // namespace

// Only the first 25 entries of the table are used for writing, the same number as CSTICMSLidos and
// the descriptions below. A new situation needs this limit raised along with both lists.
QString CSTICMSParaStr(TCSTIcms v) { return TabelaParaStr(v, CSTIcms().mid(0, 25)); }
TCSTIcms StrParaCSTICMS(bool &ok, const QString &s) { return StrParaTabela<TCSTIcms>(ok, s, CSTICMSLidos()); }

QString CSTICMSParaDescricao(TCSTIcms v)
{
    // Follows the order of CSTICMSLidos: position 15 is "91" there and the "90 - ICMS DEVIDO A UF
    // DE ORIGEM" text here, so the number at the start of a description is not always the text
    // that is read.
    static const QStringList d{
        QStringLiteral("VAZIO"),
        QStringLiteral("00 - TRIBUTAÇÃO NORMAL DO ICMS"),
        QStringLiteral("10 - TRIBUTAÇÃO COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA"),
        QStringLiteral("20 - TRIBUTAÇÃO COM REDUÇÃO DE BC DO ICMS"),
        QStringLiteral("30 - TRIBUTAÇÃO ISENTA E COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA"),
        QStringLiteral("40 - ICMS ISENÇÃO"),
        QStringLiteral("41 - ICMS NÃO TRIBUTADO"),
        QStringLiteral("45 - ICMS ISENTO, NÃO TRIBUTADO OU DIFERIDO"),
        QStringLiteral("50 - ICMS SUSPENSÃO"),
        QStringLiteral("51 - ICMS DIFERIDO"),
        QStringLiteral("60 - ICMS COBRADO POR SUBSTITUIÇÃO TRIBUTÁRIA"),
        QStringLiteral("70 - TRIBUTAÇÃO COM REDUÇÃO DE BC E COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA"),
        QStringLiteral("80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST"),
        QStringLiteral("81 - ICMS DEVIDO À OUTRA UF"),
        QStringLiteral("90 - ICMS OUTROS"),
        QStringLiteral("90 - ICMS DEVIDO A UF DE ORIGEM DA PRESTACAO, QUANDO DIFERENTE DA UF DO EMITENTE"),
        QStringLiteral("90 - SIMPLES NACIONAL"),
        QStringLiteral("10 - TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA - PARTILHA"),
        QStringLiteral("90 - OUTROS - PARTILHA"),
        QStringLiteral("41 - NÃO TRIBUTADO - REPASSE"),
        QStringLiteral("60 - COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA - REPASSE"),
        QStringLiteral("02 - Tributação monofásica própria sobre combustíveis"),
        QStringLiteral("15 - Tributação monofásica própria e com responsabilidade pela retenção sobre combustíveis"),
        QStringLiteral("53 - Tributação monofásica sobre combustíveis com recolhimento diferido"),
        QStringLiteral("61 - Tributação monofásica sobre combustíveis cobrada anteriormente"),

    };
    return TabelaParaStr(v, d);
}

QString CSOSNParaStr(TCSOSNIcms v) { return TabelaParaStr(v, CSOSNIcms()); }
TCSOSNIcms StrParaCSOSN(bool &ok, const QString &s) { return StrParaTabela<TCSOSNIcms>(ok, s, CSOSNIcms()); }
TCSTPis StrParaCSTPIS(bool &ok, const QString &s) { return StrParaTabela<TCSTPis>(ok, s, CSTPis()); }
// COFINS is read with the PIS table, so a change to CSTPis affects both taxes, and TCSTCofins must
// keep the same order as TCSTPis.
TCSTCofins StrParaCSTCOFINS(bool &ok, const QString &s) { return StrParaTabela<TCSTCofins>(ok, s, CSTPis()); }

TRegTribISSQN StrParaCRegTrib(bool &ok, const QString &s)
{
    using R = TRegTribISSQN;
    // Texts and values are paired explicitly here instead of coming from a table: "5" stands
    // beside RTISSMEI. Both lists must keep the same length and order.
    return StrParaEnumerado(ok, s, {"0", "1", "2", "3", "4", "5", "6"},
                            {R::RTISSNenhum, R::RTISSMicroempresaMunicipal, R::RTISSEstimativa,
                             R::RTISSSociedadeProfissionais, R::RTISSCooperativa, R::RTISSMEI, R::RTISSMEEPP});
}

TindIncentivo StrParaIndIncentivo(bool &ok, const QString &s) { return StrParaTabela<TindIncentivo>(ok, s, IndIncentivo()); }

QString ModalParaStr(TModal v) { return TabelaParaStr(v, Modal()); }
TModal StrParaModal(bool &ok, const QString &s) { return StrParaTabela<TModal>(ok, s, Modal()); }
QString ModalParaDescricao(TModal v)
{
    // Position selects the description, so the six names must stay in the order of TModal.
    return TabelaParaStr(v, QStringList{"RODOVIÁRIO", "AÉREO", "AQUAVIÁRIO", "FERROVIÁRIO", "DUTOVIÁRIO", "MULTIMODAL"});
}
QString TpRodParaStr(TTipoRodado v) { return TabelaParaStr(v, TipoRodado()); }
TTipoRodado StrParaTpRod(bool &ok, const QString &s) { return StrParaTabela<TTipoRodado>(ok, s, TipoRodado()); }
QString TpCarParaStr(TTipoCarroceria v) { return TabelaParaStr(v, TipoCarroceria()); }
TTipoCarroceria StrParaTpCar(bool &ok, const QString &s) { return StrParaTabela<TTipoCarroceria>(ok, s, TipoCarroceria()); }
QString TpUnidTranspParaStr(TUnidTransp v) { return TabelaParaStr(v, UnidTransp()); }
TUnidTransp StrParaTpUnidTransp(bool &ok, const QString &s) { return StrParaTabela<TUnidTransp>(ok, s, UnidTransp()); }
QString TpUnidCargaParaStr(TUnidCarga v) { return TabelaParaStr(v, UnidCarga()); }
TUnidCarga StrParaTpUnidCarga(bool &ok, const QString &s) { return StrParaTabela<TUnidCarga>(ok, s, UnidCarga()); }
QString TpPropParaStr(TtpProp v) { return TabelaParaStr(v, TpProp()); }
TtpProp StrParaTpProp(bool &ok, const QString &s) { return StrParaTabela<TtpProp>(ok, s, TpProp()); }
QString CUnidParaStr(TUnidMed v) { return TabelaParaStr(v, UnidMed()); }
TUnidMed StrParaCUnid(bool &ok, const QString &s) { return StrParaTabela<TUnidMed>(ok, s, UnidMed()); }
// Does its own range check instead of using the shared templates, so that a value outside the list
// has a readable text: 1 gives "KG", while 6 or a negative number gives "NÃO DEFINIDO".
QString CUnidParaDescricao(TUnidMed v)
{
    static const QStringList d{"M3", "KG", "TON", "UND", "LT", "MMBTU"};
    const int i = int(v);
    return i >= 0 && i < d.size() ? d.at(i) : QStringLiteral("NÃO DEFINIDO");
}
QString TpNavParaStr(TTipoNavegacao v) { return TabelaParaStr(v, TipoNavegacao()); }
TTipoNavegacao StrParaTpNav(bool &ok, const QString &s) { return StrParaTabela<TTipoNavegacao>(ok, s, TipoNavegacao()); }
