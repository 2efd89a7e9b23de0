// The groups of infMDFe after infDoc: insurance, main product, totals, seals,
// authorised readers, additional data and the technical responsible.
#include "mdfe/xml/MDFeXmlWriter.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"

namespace mdfe {

using TV = TTipoValorXml;
#define S QStringLiteral

using namespace EscritaXml;

// One insurance entry: who answers for the insurance, the insurer, the policy and the
// endorsements. infResp is always opened, but the responsible party's CNPJ or CPF is written only
// for rsTomadorServico; for other values a number held in the model is ignored.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarSeg(const TSegCollectionItem &s)
{
    const TTpEmitenteMDFe tpEmit = m_mdfe->ide.tpEmit;
    Elemento elem = CriarElemento(S("seg"));
    TZIDeXmlNode *no = elem.get();
    TZIDeXmlNode *resp = no->AdicionarFilho(S("infResp"));
    Anexar(resp, Texto(S("#120"), S("respSeg"), 1, 1, 1, RspSegParaStr(s.respSeg), S("Responsável pelo Seguro")));
    if (s.respSeg == TRspSegMDFe::rsTomadorServico)
        Anexar(resp, AdicionarNoCNPJCPF(S("#121"), S("#122"), s.CNPJCPF, 0, true));
    // The two carrier types get infSeg even when the insurer's data is empty, so its required
    // values are still asked for. Any other issuer gets it only with both name and CNPJ: a name
    // alone opens no group.
    const bool comSeguradora = tpEmit == TTpEmitenteMDFe::teTransportadora
                               || tpEmit == TTpEmitenteMDFe::teTranspCTeGlobalizado
                               || (!s.xSeg.isEmpty() && !s.CNPJ.isEmpty());
    if (comSeguradora) {
        TZIDeXmlNode *inf = no->AdicionarFilho(S("infSeg"));
        Anexar(inf, Texto(S("#130"), S("xSeg"), 1, 30, 1, s.xSeg, S("Nome da Seguradora")));
        Anexar(inf, AdicionarNoCNPJCPF(S("#131"), S("#132"), s.CNPJ, 1, true));
    }
    Anexar(no, Texto(S("#126"), S("nApol"), 1, 20, 0, s.nApol, S("Número da Apólice")));
    // Endorsement numbers are repeated nAver elements directly under seg, with no wrapper. The
    // count is checked after the loop, so its alert follows those of the single numbers; it cuts
    // nothing.
    for (const TAverCollectionItem *a : s.aver)
        Anexar(no, Texto(S("#127"), S("nAver"), 1, 40, 0, a->nAver, S("Número da Averbação")));
    Ocorrencias(s.aver.Count(), 990, false, S("#"), S("nAver"));
    return elem;
}

// Writes the main product and, when both places are known, infLotacao with the loading and
// unloading places. A manifest with neither place gets no infLotacao and no alert.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarProdPred()
{
    const TprodPred &p = m_mdfe->prodPred;
    Elemento elem = CriarElemento(S("prodPred"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#136"), S("tpCarga"), 2, 2, 1, CargaParaStr(p.tpCarga), S("Tipo de Carga")));
    Anexar(no, Texto(S("#137"), S("xProd"), 1, 120, 1, p.xProd, S("Descrição do Produto ou Serviço")));
    Anexar(no, Texto(S("#138"), S("cEAN"), 0, 14, 0, p.cEAN, S("Código de Barra do Item")));
    Anexar(no, Texto(S("#139"), S("NCM"), 2, 8, 0, p.NCM, S("Código NCM")));
    // The schema takes the places only together: with one of them missing neither
    // is written, and the missing one is told.
    auto informado = [](const TinfLocal &l) { return l.CEP > 0 || l.latitude != 0 || l.longitude != 0; };
    // A place counts as given with a CEP above zero or with either coordinate different from zero:
    // latitude -23.5 with longitude 0 is enough. Latitude 0 with longitude 0 and no CEP reads as
    // not filled in.
    const bool carrega = informado(p.infLocalCarrega), descarrega = informado(p.infLocalDescarrega);
    if (carrega && descarrega) {
        TZIDeXmlNode *lotacao = no->AdicionarFilho(S("infLotacao"));
        Anexar(lotacao, GerarInfLocal(S("infLocalCarrega"), p.infLocalCarrega));
        Anexar(lotacao, GerarInfLocal(S("infLocalDescarrega"), p.infLocalDescarrega));
    } else if (carrega || descarrega) {
        // Exactly one place is given here, so the tag is that of the other one: with only the
        // loading place filled in, the alert names infLocalDescarrega.
        AdicionarAlerta(S("#141"), carrega ? S("infLocalDescarrega") : S("infLocalCarrega"), S("CEP"), ERR_MSG_VAZIO);
    }
    return elem;
}

// The CEP takes precedence: when it is above zero the coordinates are not written, even if they
// are filled in. GerarProdPred calls this only for a place that is given, so in the else branch at
// least one coordinate is not zero.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfLocal(const QString &TAG, const TinfLocal &l)
{
    Elemento elem = CriarElemento(TAG);
    TZIDeXmlNode *no = elem.get();
    if (l.CEP > 0) {
        Anexar(no, Inteiro(S("#141"), S("CEP"), 8, 8, 1, l.CEP, S("CEP")));
    } else {
        Anexar(no, AdicionarNo(TV::tvDecimal6, S("#142"), S("latitude"), 1, 10, 1, l.latitude, S("Latitude")));
        Anexar(no, AdicionarNo(TV::tvDecimal6, S("#143"), S("longitude"), 1, 11, 1, l.longitude, S("Longitude")));
    }
    return elem;
}

// Writes the totals as the model holds them; nothing is counted here from the documents in infDoc.
// Whoever changes those lists must update qCTe, qNFe and qMDFe as well.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarTot()
{
    const Ttot &t = m_mdfe->tot;
    Elemento elem = CriarElemento(S("tot"));
    TZIDeXmlNode *no = elem.get();
    // Paper CT and NF exist in layout 1.00 only: their counts are not in the 3.00 schema.
    auto contagemDePapel = [&](const QString &ID, const QString &TAG, int valor, const QString &Descricao) {
        // In 1.00 the count is an optional element of up to four digits. In 3.00 nothing is
        // appended: zero passes silently, and a count of 7 gives an alert ending in "[7]".
        if (!Versao3())
            Anexar(no, Inteiro(ID, TAG, 1, 4, 0, valor, Descricao));
        else if (valor != 0)
            AdicionarAlerta(ID, TAG, Descricao,
                            ERR_MSG_INVALIDO + S(" (não existe no leiaute 3.00, não gerado) [") + QString::number(valor)
                                + QLatin1Char(']'));
    };
    // The 3.00 schema counts up to six digits.
    const int tamContagem = Versao3() ? 6 : 4;
    // A manifest with 12000 CT-e needs five digits: within the limit of six in 3.00, beyond the
    // four of 1.00.
    Anexar(no, Inteiro(S("#069"), S("qCTe"), 1, tamContagem, 0, t.qCTe,
                       S("Quantidade total de CTe relacionados no Manifesto")));
    contagemDePapel(S("#070"), S("qCT"), t.qCT, S("Quantidade total de CT relacionados no Manifesto"));
    Anexar(no, Inteiro(S("#071"), S("qNFe"), 1, tamContagem, 0, t.qNFe,
                       S("Quantidade total de NFe relacionados no Manifesto")));
    contagemDePapel(S("#072"), S("qNF"), t.qNF, S("Quantidade total de NF relacionados no Manifesto"));
    Anexar(no, Inteiro(S("#073"), S("qMDFe"), 1, tamContagem, 0, t.qMDFe,
                       S("Quantidade total de NF relacionados no Manifesto")));
    Anexar(no, Dinheiro(S("#074"), S("vCarga"), 1, 15, 1, t.vCarga, S("Valor do documento")));
    // The 3.00 totals are in kilograms ("01") or tons ("02").
    const QString dscUnid = S("Código da unidade de medida");
    // In 3.00 a unit outside the two listed codes comes back from CodigoDoSchema as an empty text
    // with its own alert, so the foreign code never reaches the XML.
    Anexar(no, Texto(S("#075"), S("cUnid"), 2, 2, 1,
                     CodigoDoSchema(CUnidParaStr(t.cUnid), {S("01"), S("02")}, S("#075"), S("cUnid"), dscUnid), dscUnid));
    // Calls AdicionarNo directly because Dinheiro has no parameter for the format, and the weight
    // needs the four-decimal one.
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("#076"), S("qCarga"), 1, 15, 1, QVariant::fromValue(t.qCarga),
                           S("Peso Bruto Total da Carga / Mercadoria Transportada")));
    return elem;
}

// Appends straight to the infMDFe node it is given, as both groups are repeated elements with no
// common parent. Seals are all written, whatever their number. Authorised readers are cut in 3.00:
// of twelve, the first ten are written and an alert is raised, so their order in the model
// matters.
void TMDFeXmlWriter::GerarLacresEAutXML(TZIDeXmlNode *inf)
{
    Ocorrencias(m_mdfe->lacres.Count(), 990, false, S("#076"), S("lacres"));
    // The 3.00 schema takes seals of up to 60 characters.
    const int tamLacre = Versao3() ? 60 : 20;
    for (const TlacresCollectionItem *l : m_mdfe->lacres)
        Anexar(inf->AdicionarFilho(S("lacres")),
               Texto(S("#060"), S("nLacre"), 1, tamLacre, 1, l->nLacre, S("Número dos Lacres")));
    const int nAut = Ocorrencias(m_mdfe->autXML.Count(), 10, true, S("#304"), S("autXML"));
    for (int i = 0; i < nAut; ++i)
        Anexar(inf->AdicionarFilho(S("autXML")),
               AdicionarNoCNPJCPF(S("#305"), S("#306"), m_mdfe->autXML.GetItem(i)->CNPJCPF, 1, true));
}

// Returns null when both texts are absent, so that no empty infAdic is built. With only one
// present the other is passed as optional.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfAdic()
{
    const TinfAdic &a = m_mdfe->infAdic;
    if (!Presente(a.infAdFisco) && !Presente(a.infCpl))
        return nullptr;
    Elemento elem = CriarElemento(S("infAdic"));
    Anexar(elem.get(), Texto(S("#308"), S("infAdFisco"), 1, 2000, 0, a.infAdFisco,
                             S("Informações adicionais de interesse do Fisco")));
    Anexar(elem.get(), Texto(S("#309"), S("infCpl"), 1, 5000, 0, a.infCpl,
                             S("Informações complementares de interesse do Contribuinte")));
    return elem;
}

// Builds the group without asking whether the model holds a technical responsible; that decision
// is the caller's. m_chave must already hold this manifest's key, because the hash depends on it.
// The phone is reduced to digits before its length is checked: "(11) 5555-0100" counts as ten
// characters, not fourteen.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfRespTec()
{
    const TinfRespTec &r = m_mdfe->infRespTec;
    Elemento elem = CriarElemento(S("infRespTec"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNoCNPJ(S("#311"), r.CNPJ, 1058));
    Anexar(no, Texto(S("#312"), S("xContato"), 2, 60, 1, r.xContato, S("Nome da pessoa a ser contatada")));
    Anexar(no, Texto(S("#313"), S("email"), 6, 60, 1, r.email, S("Endereço de E-mail")));
    // Digits only, as the schema and the issuer's phone have it.
    Anexar(no, Texto(S("#314"), S("fone"), 7, 12, 1, SomenteNumeros(r.fone), S("Telefone")));
    // The code itself is a secret: only its hash with this manifest's key is written.
    if (m_idCSRT != 0 && !m_csrt.isEmpty()) {
        // The identifier and the hash go together: with the identifier zero or the code empty
        // neither is written, and no alert is raised here.
        Anexar(no, Inteiro(S("#315"), S("idCSRT"), 3, 3, 1, m_idCSRT,
                           S("Identificador do código de segurança do responsável técnico")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("#316"), S("hashCSRT"), 28, 28, 1,
                               ZIDeDFeUtil::CalcularHashCSRT(m_csrt, m_chave),
                               S("Hash do token do código de segurança do responsável técnico"), false));
    }
    return elem;
}

} // namespace mdfe

#undef S
