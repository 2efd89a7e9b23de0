// The air, water and rail groups of infModal. The system issues road manifests
// only; these serve manifests built elsewhere and read back.
#include "mdfe/xml/MDFeXmlWriter.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"

namespace mdfe {

using TV = TTipoValorXml;
#define S QStringLiteral

using namespace EscritaXml;

// The same elements serve both layouts, so there is no version test here. Only the flight date is
// optional, and its time of day is dropped to fit the ten characters.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarAereo()
{
    const Taereo &a = m_mdfe->aereo;
    Elemento elem = CriarElemento(S("aereo"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#02"), S("nac"), 1, 4, 1, a.nac, S("Marca da Nacionalidade da Aeronave")));
    Anexar(no, Texto(S("#03"), S("matr"), 1, 6, 1, a.matr, S("Marca da Matricula da Aeronave")));
    Anexar(no, Texto(S("#04"), S("nVoo"), 5, 9, 1, a.nVoo, S("Número do Vôo")));
    Anexar(no, Texto(S("#05"), S("cAerEmb"), 3, 4, 1, a.cAerEmb, S("Aeródromo de Embarque")));
    Anexar(no, Texto(S("#06"), S("cAerDes"), 3, 4, 1, a.cAerDes, S("Aeródromo de Destino")));
    Anexar(no, AdicionarNo(TV::tvData, S("#07"), S("dVoo"), 10, 10, 0, a.dVoo.date(), S("Data do Vôo")));
    return elem;
}

// The two layouts differ in several places: 3.00 has irin where 1.00 has the shipping agency's
// CNPJ, and it alone has prtTrans, tpNav, xBalsa and the empty transport units. The remaining
// elements are common. The appends follow the element order of the XML, so a new element must be
// inserted at its place in the layout, not added at the end.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarAquav()
{
    const Taquav &a = m_mdfe->aquav;
    Elemento elem = CriarElemento(S("aquav"));
    TZIDeXmlNode *no = elem.get();
    if (Versao3())
        Anexar(no, Texto(S("#03"), S("irin"), 1, 10, 1, a.irin, S("Irin do navio sempre deverá ser informado")));
    else
        Anexar(no, Texto(S("#02"), S("CNPJAgeNav"), 14, 14, 1, a.CNPJAgeNav, S("CNPJ da Agência de Navegação")));
    Anexar(no, Texto(S("#04"), S("tpEmb"), 2, 2, 1, a.tpEmb, S("Tipo de Embarcação")));
    Anexar(no, Texto(S("#05"), S("cEmbar"), 1, 10, 1, a.cEmbar, S("Código da Embarcação")));
    Anexar(no, Texto(S("#06"), S("xEmbar"), 1, 60, 1, a.xEmbar, S("Nome da Embarcação")));
    Anexar(no, Texto(S("#07"), S("nViag"), 1, 10, 1, a.nViag, S("Número da Viagem")));
    Anexar(no, Texto(S("#08"), S("cPrtEmb"), 1, 5, 1, a.cPrtEmb, S("Código do Porto de Embarque")));
    Anexar(no, Texto(S("#09"), S("cPrtDest"), 1, 5, 1, a.cPrtDest, S("Código do Porto de Destino")));
    if (Versao3()) {
        Anexar(no, Texto(S("#10"), S("prtTrans"), 1, 60, 0, a.prtTrans, S("Porto de Transbordo")));
        Anexar(no, Texto(S("#11"), S("tpNav"), 1, 1, 0, TpNavParaStr(a.tpNav), S("Tipo de Navegação")));
    }

    // The terminal and convoy lists are capped in 3.00, hence the loops by index: of seven loading
    // terminals the first five are written and an alert is raised. In 1.00 all seven are written.
    const int nCarreg = Ocorrencias(a.infTermCarreg.Count(), 5, true, S("#12"), S("infTermCarreg"));
    for (int i = 0; i < nCarreg; ++i) {
        const TinfTermCarregCollectionItem *t = a.infTermCarreg.GetItem(i);
        TZIDeXmlNode *item = no->AdicionarFilho(S("infTermCarreg"));
        Anexar(item, Texto(S("#13"), S("cTermCarreg"), 1, 8, 1, t->cTermCarreg, S("Código do Terminal de Carregamento")));
        Anexar(item, Texto(S("#14"), S("xTermCarreg"), 1, 60, 1, t->xTermCarreg, S("Nome do Terminal de Carregamento")));
    }
    const int nDescarreg = Ocorrencias(a.infTermDescarreg.Count(), 5, true, S("#15"), S("infTermDescarreg"));
    for (int i = 0; i < nDescarreg; ++i) {
        const TinfTermDescarregCollectionItem *t = a.infTermDescarreg.GetItem(i);
        TZIDeXmlNode *item = no->AdicionarFilho(S("infTermDescarreg"));
        Anexar(item, Texto(S("#16"), S("cTermDescarreg"), 1, 8, 1, t->cTermDescarreg,
                           S("Código do Terminal de Descarregamento")));
        Anexar(item, Texto(S("#17"), S("xTermDescarreg"), 1, 60, 1, t->xTermDescarreg,
                           S("Nome do Terminal de Descarregamento")));
    }
    // Same rule with a maximum of 30 vessels. The name xBalsa exists in 3.00 only, so in 1.00 an
    // infEmbComb holds just the code.
    const int nComboio = Ocorrencias(a.infEmbComb.Count(), 30, true, S("#18"), S("infEmbComb"));
    for (int i = 0; i < nComboio; ++i) {
        const TinfEmbCombCollectionItem *c = a.infEmbComb.GetItem(i);
        TZIDeXmlNode *item = no->AdicionarFilho(S("infEmbComb"));
        Anexar(item, Texto(S("#18"), S("cEmbComb"), 1, 10, 1, c->cEmbComb, S("Código da Embarcação do comboio")));
        if (Versao3())
            Anexar(item, Texto(S("#19"), S("xBalsa"), 1, 60, 1, c->xBalsa, S("Identificador da Balsa")));
    }
    // Not capped: more than 990 empty cargo units raise an alert and are still written. The
    // identification comes before the type here, the reverse of infUnidCarga in the documents
    // group, so the two cannot share one routine as they stand.
    Ocorrencias(a.infUnidCargaVazia.Count(), 990, false, S("#20"), S("infUnidCargaVazia"));
    for (const TinfUnidCargaVaziaCollectionItem *u : a.infUnidCargaVazia) {
        TZIDeXmlNode *item = no->AdicionarFilho(S("infUnidCargaVazia"));
        Anexar(item, Texto(S("#21"), S("idUnidCargaVazia"), 1, 20, 1, u->idUnidCargaVazia,
                           S("Identificação da Unidade de Carga")));
        Anexar(item, Texto(S("#22"), S("tpUnidCargaVazia"), 1, 1, 1, TpUnidCargaParaStr(u->tpUnidCargaVazia),
                           S("Tipo de Unidade de Carga")));
    }
    // In 1.00 the empty transport units of the model are left out without an alert.
    if (Versao3()) {
        Ocorrencias(a.infUnidTranspVazia.Count(), 990, false, S("#23"), S("infUnidTranspVazia"));
        // Used twice for the same element, by the schema check and by the element itself, so both
        // pass the same description.
        const QString dscTipo = S("Tipo de Unidade de Transporte");
        for (const TinfUnidTranspVaziaCollectionItem *u : a.infUnidTranspVazia) {
            TZIDeXmlNode *item = no->AdicionarFilho(S("infUnidTranspVazia"));
            Anexar(item, Texto(S("#24"), S("idUnidTranspVazia"), 1, 20, 1, u->idUnidTranspVazia,
                               S("Identificação da Unidade de Transporte")));
            // An empty transport unit of a ship is a tractor or a trailer ("1", "2") in the schema.
            Anexar(item, Texto(S("#25"), S("tpUnidTranspVazia"), 1, 1, 1,
                               CodigoDoSchema(TpUnidTranspParaStr(u->tpUnidTranspVazia), {S("1"), S("2")}, S("#25"),
                                              S("tpUnidTranspVazia"), dscTipo),
                               dscTipo));
        }
    }
    // Optional in both layouts, and placed after all the lists.
    Anexar(no, Texto(S("#11"), S("MMSI"), 1, 9, 0, a.MMSI, S("Maritime Mobile Service Identify")));
    return elem;
}

// The train comes first and once, then one vag per wagon. The wagon list is not capped, so a long
// train of more than 990 wagons is written whole, with an alert.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarFerrov()
{
    const Tferrov &f = m_mdfe->ferrov;
    Elemento elem = CriarElemento(S("ferrov"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, GerarTrem());
    Ocorrencias(f.vag.Count(), 990, false, S("#08"), S("vag"));
    for (const TvagCollectionItem *v : f.vag)
        Anexar(no, GerarVag(*v));
    return elem;
}

// Describes the train as a whole. qVag is taken from the model as it stands, not counted from the
// wagon list, so code that adds or removes wagons has to set it too.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarTrem()
{
    const Tferrov &f = m_mdfe->ferrov;
    Elemento elem = CriarElemento(S("trem"));
    TZIDeXmlNode *no = elem.get();
    // Named once because both layout branches below write the same two elements with different
    // limits and formats.
    const QString dscPref = S("Prefixo do Trem");
    const QString dscData = S("Data e Hora de liberação do Trem na origem");
    if (Versao3()) {
        // The 3.00 schema takes a prefix of up to ten characters, and a release
        // moment of this century only: one not set is left out.
        Anexar(no, Texto(S("#03"), S("xPref"), 1, 10, 1, f.xPref, dscPref));
        // A moment is written only when it is valid and later than the day 30 December 1899; that
        // day itself counts as not set. The 25 characters are the form yyyy-MM-ddTHH:mm:ss (19)
        // followed by an offset such as -03:00 (6), which DataHora supplies.
        if (f.dhTrem.isValid() && f.dhTrem.date() > QDate(1899, 12, 30))
            Anexar(no, Texto(S("#04"), S("dhTrem"), 25, 25, 0, DataHora(f.dhTrem), dscData));
    } else {
        // Here the prefix must have exactly 14 characters, against one to ten in 3.00, so a prefix
        // that fits one layout never fits the other.
        Anexar(no, Texto(S("#03"), S("xPref"), 14, 14, 1, f.xPref, dscPref));
        // The 1.00 form has no offset, hence 19 characters. The moment goes to AdicionarNo as it
        // is, without the test used in 3.00, and its being optional is left to the writer base.
        Anexar(no, AdicionarNo(TV::tvDataHora, S("#04"), S("dhTrem"), 19, 19, 0, f.dhTrem, dscData));
    }
    Anexar(no, Texto(S("#05"), S("xOri"), 1, 3, 1, f.xOri, S("Origem do Trem")));
    Anexar(no, Texto(S("#06"), S("xDest"), 1, 3, 1, f.xDest, S("Destino do Trem")));
    Anexar(no, Inteiro(S("#07"), S("qVag"), 1, 3, 1, f.qVag, S("Quantidade de vagões carregados")));
    return elem;
}

// Writes one wagon. The weights pesoBC and pesoR and the type tpVag depend on the number in
// infMDFe.versao, while the rest of the writer goes by Versao3(); a change to how m_versao is
// chosen therefore does not move these three. Serial number, wagon number and TU are written in
// both layouts.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarVag(const TvagCollectionItem &v)
{
    Elemento elem = CriarElemento(S("vag"));
    TZIDeXmlNode *no = elem.get();
    // Stands in the place of a description for the three elements below, so an alert about them
    // can be told apart only by its ID and tag.
    const QString semDescricao = S("****");
    // These three look at the version itself, not at the layout chosen from it.
    if (m_mdfe->infMDFe.versao >= 3.0) {
        // Three decimals, through AdicionarNo because Dinheiro cannot be given that format. Both
        // weights are required, so a wagon without them is not skipped.
        Anexar(no, AdicionarNo(TV::tvDecimal3, S("#09"), S("pesoBC"), 1, 7, 1, QVariant::fromValue(v.pesoBC),
                               semDescricao));
        Anexar(no, AdicionarNo(TV::tvDecimal3, S("#10"), S("pesoR"), 1, 7, 1, QVariant::fromValue(v.pesoR),
                               semDescricao));
        Anexar(no, Texto(S("#11"), S("tpVag"), 1, 3, 0, v.tpVag, semDescricao));
    }
    Anexar(no, Texto(S("#12"), S("serie"), 3, 3, 1, v.serie, S("Número de série")));
    Anexar(no, Inteiro(S("#13"), S("nVag"), 1, 8, 1, v.nVag, S("Número de Identificação do vagão")));
    // The position in the train is optional, unlike the wagon number before it. It is not derived
    // from the place of the wagon in the list.
    Anexar(no, Inteiro(S("#14"), S("nSeq"), 1, 3, 0, v.nSeq, S("Sequência do vagão na composição")));
    Anexar(no, AdicionarNo(TV::tvDecimal3, S("#15"), S("TU"), 1, 7, 1, QVariant::fromValue(v.TU), S("Tonelada Útil")));
    return elem;
}

} // namespace mdfe

#undef S
