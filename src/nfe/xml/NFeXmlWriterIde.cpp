// The identification group ide and its referenced documents.
#include "nfe/xml/NFeXmlWriter.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
// QStringLiteral builds its QString at compile time and accepts only literals, so a text held in a
// variable cannot go through S.
#define S QStringLiteral

namespace {
// A date-time counts as set when it is valid and not the zero date 30/12/1899.
bool Informada(const QDateTime &dh) { return dh.isValid() && dh.date() != QDate(1899, 12, 30); }
} // namespace

// Children are attached in call order, and the NF-e schema reads ide as a sequence, so moving a
// call can make the XML invalid. Versao() decides which tags appear and where the references go;
// ide.mod and ide.finNFe gate a few more. The finished element is handed to the caller, who owns
// it.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarIde()
{
    TIde &ide = m_nfe->ide;
    Elemento elem = CriarElemento(S("ide"));
    TZIDeXmlNode *no = elem.get();

    // The two numbers after the tag are the shortest and longest text accepted: 2, 2 asks for
    // exactly two digits here, while 1, 60 for natOp leaves a range.
    Anexar(no, AdicionarNo(TV::tvInteiro, S("B02"), S("cUF"), 2, 2, 1, ide.cUF, S("Código IBGE da UF")));
    // The check runs after the node is attached, so a bad state code raises an alert but does not
    // remove cUF or stop the generation. The other code checks of the group work the same way.
    if (!NFeApoio::ValidarCodigoUF(ide.cUF))
        AdicionarAlerta(S("B02"), S("cUF"), S("Código IBGE da UF"), ERR_MSG_INVALIDO);
    Anexar(no, AdicionarNo(TV::tvInteiro, S("B03"), S("cNF"), 8, 8, 1, ide.cNF, S("Código do Documento Fiscal")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B04"), S("natOp"), 1, 60, 1, ide.natOp,
                           S("Descrição da Natureza da Operação")));
    // A 3.10 note still carries indPag; a 4.00 note does not.
    if (Versao() < 4.00)
        Anexar(no, AdicionarNo(TV::tvTexto, S("B05"), S("indPag"), 1, 1, 1, IndPagToStr(ide.indPag),
                               S("Indicador da forma de pagamento")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("B06"), S("mod"), 2, 2, 1, ide.mod, S("Modelo do Documento Fiscal")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("B07"), S("serie"), 1, 3, 1, ide.serie, S("Série do Documento Fiscal")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("B08"), S("nNF"), 1, 9, 1, ide.nNF, S("Numero do Documento Fiscal")));

    // From 3.00 a single date-time with its UTC offset takes the place of the separate date and
    // time tags. The width 25 is yyyy-mm-ddThh:mm:ss, 19 characters, plus an offset such as
    // -03:00, 6 characters. The offset depends on ide.cUF and the FusoHorario option, which are
    // both passed along.
    if (Versao() >= 3.00) {
        Anexar(no, AdicionarNo(TV::tvTexto, S("B09"), S("dhEmi"), 25, 25, 1,
                               NFeApoio::DataHoraComFuso(ide.dhEmi, ide.cUF, Opcoes()->FusoHorario), S("Data de emissão")));
        // Only model 55 carries the exit date-time, and an unset one is stopped here so that the
        // zero date never reaches DataHoraComFuso.
        if (ide.mod == 55 && Informada(ide.dhSaiEnt))
            Anexar(no, AdicionarNo(TV::tvTexto, S("B10"), S("dhSaiEnt"), 25, 25, 0,
                                   NFeApoio::DataHoraComFuso(ide.dhSaiEnt, ide.cUF, Opcoes()->FusoHorario),
                                   S("Data de saída ou entrada da mercadoria/produto")));
    } else {
        // The older layouts split the moment in two: 10 characters for yyyy-mm-dd, and 8 for
        // hh:mm:ss in hSaiEnt below.
        Anexar(no, AdicionarNo(TV::tvData, S("B09"), S("dEmi"), 10, 10, 1, V(ide.dhEmi), S("Data de emissão")));
        Anexar(no, AdicionarNo(TV::tvData, S("B10"), S("dSaiEnt"), 10, 10, 0, V(ide.dhSaiEnt),
                               S("Data de saída ou entrada da mercadoria/produto")));
        // The time has its own field, but the date decides whether it is written: hSaiEnt at 14:00
        // with dhSaiEnt unset gives no hSaiEnt tag.
        if (Informada(ide.dhSaiEnt))
            Anexar(no, AdicionarNo(TV::tvHora, S("B10a"), S("hSaiEnt"), 8, 8, 0, V(ide.hSaiEnt),
                                   S("Hora de saída ou entrada da mercadoria/produto")));
    }
    Anexar(no, AdicionarNo(TV::tvData, S("B09"), S("dPrevEntrega"), 10, 10, 0, V(ide.dPrevEntrega),
                           S("Data de previsão de entrega")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B11"), S("tpNF"), 1, 1, 1, TipoNFeParaTexto(ide.tpNF),
                           S("Tipo do Documento Fiscal")));
    if (Versao() >= 3.00)
        Anexar(no, AdicionarNo(TV::tvTexto, S("B11a"), S("idDest"), 1, 1, 1, IdDestToStr(ide.idDest),
                               S("Destino da Operação")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("B12"), S("cMunFG"), 7, 7, 1, ide.cMunFG, S("Código do Município FG")));
    if (!NFeApoio::ValidarCodigoMunicipio(ide.cMunFG))
        AdicionarAlerta(S("B12"), S("cMunFG"), S("Código do Município FG"), ERR_MSG_INVALIDO);
    // Zero means not informed. Tag and check are skipped together, so a note without this
    // municipality raises no alert about it.
    if (ide.cMunFGIBS > 0) {
        const QString dsc = S("Código do Município de consumo, fato gerador do IBS / CBS");
        Anexar(no, AdicionarNo(TV::tvInteiro, S("B12a"), S("cMunFGIBS"), 7, 7, 0, ide.cMunFGIBS, dsc));
        if (!NFeApoio::ValidarCodigoMunicipio(ide.cMunFGIBS))
            AdicionarAlerta(S("B12"), S("cMunFGIBS"), dsc, ERR_MSG_INVALIDO);
    }

    // The list serves two branches that exclude each other. Below 3.00 the references stand
    // between the municipality and tpImp; from 3.00 they follow the contingency data. GerarNFref
    // therefore runs once per call, whatever the version.
    Elementos refs;
    if (Versao() < 3.00) {
        GerarNFref(refs);
        Anexar(no, refs);
    }

    Anexar(no, AdicionarNo(TV::tvTexto, S("B21"), S("tpImp"), 1, 1, 1, TipoImpressaoParaTexto(ide.tpImp),
                           S("Formato de Impressão do Documento Auxiliar")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B22"), S("tpEmis"), 1, 1, 1, TpEmisParaStr(ide.tpEmis), S("Tipo de Emissão")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("B23"), S("cDV"), 1, 1, 1, ide.cDV, S("Digito Verificador")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B24"), S("tpAmb"), 1, 1, 1, TpAmbParaStr(ide.tpAmb),
                           S("Identificação do Ambiente")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B25"), S("finNFe"), 1, 1, 1, FinalidadeNFeToStr(ide.finNFe),
                           S("Finalidade de emissão da NFe")));
    // finNFe holds one value, so at most one of tpNFDebito and tpNFCredito is written, and neither
    // for other purposes or before 4.00.
    if (Versao() >= 4.00 && ide.finNFe == TpcnFinalidadeNFe::fnDebito)
        Anexar(no, AdicionarNo(TV::tvTexto, S("B25a"), S("tpNFDebito"), 2, 2, 0, TpNFDebitoToStr(ide.tpNFDebito),
                               S("Tipo de Nota de Débito")));
    if (Versao() >= 4.00 && ide.finNFe == TpcnFinalidadeNFe::fnCredito)
        Anexar(no, AdicionarNo(TV::tvTexto, S("B25b"), S("tpNFCredito"), 2, 2, 0, TpNFCreditoToStr(ide.tpNFCredito),
                               S("Tipo de Nota de Crédito")));
    // A 3.10 note gets these two indicators but not indIntermed, which waits for 4.00 in the next
    // test.
    if (Versao() >= 3.00) {
        Anexar(no, AdicionarNo(TV::tvTexto, S("B25a"), S("indFinal"), 1, 1, 1, IndFinalToStr(ide.indFinal),
                               S("Indicador de Operação com Consumidor Final")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("B25b"), S("indPres"), 1, 1, 1, IndPresToStr(ide.indPres),
                               S("Indicador de Presença do Consumidor Final")));
    }
    if (Versao() >= 4.00)
        Anexar(no, AdicionarNo(TV::tvTexto, S("B25b"), S("indIntermed"), 1, 1, 0, IndIntermedToStr(ide.indIntermed),
                               S("Indicador de Intermediador/marketplace")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B26"), S("procEmi"), 1, 1, 1, ProcessoEmissaoParaTexto(ide.procEmi),
                           S("Processo de emissão do DF-e")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B27"), S("verProc"), 1, 20, 1, ide.verProc,
                           S("Versão do processo de emissão")));
    // Contingency: both written together, even when only one of them is set.
    if (Informada(ide.dhCont) || !ide.xJust.isEmpty()) {
        // With only xJust filled, dhCont is handed on as an empty text rather than as the zero
        // date, so its absence stays visible to the length check of 25 or 19.
        const QString dsc = S("Data e Hora da entrada em contingência");
        if (Versao() >= 3.00)
            Anexar(no, AdicionarNo(TV::tvTexto, S("B28"), S("dhCont"), 25, 25, 1,
                                   Informada(ide.dhCont) ? NFeApoio::DataHoraComFuso(ide.dhCont, ide.cUF, Opcoes()->FusoHorario) : QString(), dsc));
        else
            Anexar(no, AdicionarNo(TV::tvTexto, S("B28"), S("dhCont"), 19, 19, 1,
                                   Informada(ide.dhCont) ? NFeApoio::DataHoraSemFuso(ide.dhCont) : QString(), dsc));
        Anexar(no, AdicionarNo(TV::tvTexto, S("B29"), S("xJust"), 1, 256, 1, ide.xJust,
                               S("Justificativa da entrada em contingência")));
    }
    // The list is still empty here, because the branch below 3.00 was not taken.
    if (Versao() >= 3.00) {
        GerarNFref(refs);
        Anexar(no, refs);
    }
    Anexar(no, GerarGCompraGov());
    Anexar(no, GerarGPagAntecipado());
    return elem;
}

// Appends one NFref per entry, in collection order, and leaves attaching them to GerarIde, which
// knows the right place for the version. The helpers receive the index and fetch the same entry
// again from m_nfe, so the collection must not change during the loop.
void TNFeXmlWriter::GerarNFref(Elementos &lista)
{
    const TNFrefCollection &refs = m_nfe->ide.NFref;
    for (int i = 0; i < refs.Count(); ++i) {
        const TNFrefCollectionItem *r = refs.GetItem(i);
        Elemento no = CriarElemento(S("NFref"));
        // Each kind of reference is recognised by one key field, and the tests are independent
        // rather than an else chain: an entry with a refNFe and a refCTe gives one NFref with two
        // children.
        if (!r->refNFe.isEmpty() || !r->refNFeSig.isEmpty())
            Anexar(no.get(), GerarRefNFe(i));
        // The number speaks for the whole group: with nNF at 0, a refNF is left out even if its
        // state and CNPJ are filled.
        if (r->refNF.nNF > 0)
            Anexar(no.get(), GerarRefNF(i));
        if (r->refNFP.nNF > 0)
            Anexar(no.get(), GerarRefNFP(i));
        if (!r->refCTe.isEmpty())
            Anexar(no.get(), GerarRefCTe(i));
        // nCOO is text, so presence means not empty; "000000" counts as filled, unlike a zero nNF
        // above.
        if (!r->refECF.nCOO.isEmpty())
            Anexar(no.get(), GerarRefECF(i));
        // Ownership moves into the list, so no must not be used after this line.
        lista.push_back(std::move(no));
    }
    // The limit is compared after the loop and cuts nothing: with 1000 entries, 1000 elements are
    // already in the list when the count is set against 999.
    AlertarMaximo(refs.Count(), 999, S("B12a"), S("NFref"), S("Quantidade de Documento Fiscal"));
}

// refNFe takes precedence: when an entry has both keys, refNFeSig is not written. The caller has
// already made sure that at least one is filled.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRefNFe(int indice)
{
    const TNFrefCollectionItem *r = m_nfe->ide.NFref.GetItem(indice);
    const QString dsc = S("Chave de acesso das NF-e referenciadas");
    if (!r->refNFe.isEmpty()) {
        // The written text goes through CaracteresChave, while the check after it receives the key
        // as stored in the note.
        Elemento no = AdicionarNo(TV::tvTexto, S("B13"), S("refNFe"), 44, 44, 1,
                                  ZIDeDFeUtil::CaracteresChave(r->refNFe), dsc);
        if (!NFeApoio::ValidarChaveAcesso(r->refNFe))
            AdicionarAlerta(S("B13"), S("refNFe"), dsc, ERR_MSG_INVALIDO);
        return no;
    }
    return AdicionarNo(TV::tvTexto, S("B13"), S("refNFeSig"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(r->refNFeSig), dsc);
}

// Called only when nNF is above zero. It identifies an older paper note by its parts, since such a
// note has no 44-character access key.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRefNF(int indice)
{
    const TRefNF &r = m_nfe->ide.NFref.GetItem(indice)->refNF;
    Elemento no = CriarElemento(S("refNF"));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B15"), S("cUF"), 2, 2, 1, r.cUF, S("Código IBGE da UF")));
    if (!NFeApoio::ValidarCodigoUF(r.cUF))
        AdicionarAlerta(S("B15"), S("cUF"), S("Código IBGE da UF"), ERR_MSG_INVALIDO);
    // Two digits of the year, then two of the month: May 2009 is 0905, and the leading zero is
    // needed to reach the four characters.
    Anexar(no.get(), AdicionarNo(TV::tvDigitos, S("B16"), S("AAMM"), 4, 4, 1, r.AAMM, S("Ano e Mês")));
    if (!NFeApoio::ValidarAnoMes(r.AAMM))
        AdicionarAlerta(S("B16"), S("AAMM"), S("Ano e Mês"), S("Periodo inválido"));
    Anexar(no.get(), AdicionarNoCNPJ(S("B17"), r.CNPJ, 1058, true));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B18"), S("mod"), 2, 2, 1, r.mod, S("Modelo do Documento Fiscal")));
    // The version goes along because the models that may be referenced depend on the layout.
    if (!NFeApoio::ValidarModeloNotaReferenciada(r.mod, Versao()))
        AdicionarAlerta(S("B18"), S("mod"), S("Modelo do Documento Fiscal"), S("Modelo de documento inválido"));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B19"), S("serie"), 1, 3, 1, r.serie, S("Série do Documento Fiscal")));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B20"), S("nNF"), 1, 9, 1, r.nNF, S("Numero do Documento Fiscal")));
    return no;
}

// Follows the outline of GerarRefNF for a rural producer's note, adding the state registration and
// accepting a person as well as a company.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRefNFP(int indice)
{
    const TRefNFP &r = m_nfe->ide.NFref.GetItem(indice)->refNFP;
    Elemento no = CriarElemento(S("refNFP"));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B20b"), S("cUF"), 2, 2, 1, r.cUF, S("Código IBGE da UF")));
    if (!NFeApoio::ValidarCodigoUF(r.cUF))
        AdicionarAlerta(S("B20b"), S("cUF"), S("Código IBGE da UF"), ERR_MSG_INVALIDO);
    Anexar(no.get(), AdicionarNo(TV::tvDigitos, S("B20c"), S("AAMM"), 4, 4, 1, r.AAMM, S("Ano e Mês")));
    if (!NFeApoio::ValidarAnoMes(r.AAMM))
        AdicionarAlerta(S("B20c"), S("AAMM"), S("Ano e Mês"), S("Periodo inválido"));
    // Two ids are given because the issuer may be identified by CNPJ (B20d) or by CPF (B20e).
    Anexar(no.get(), AdicionarNoCNPJCPF(S("B20d"), S("B20e"), r.CNPJCPF, 1, true));
    Anexar(no.get(), AdicionarNo(TV::tvTexto, S("B20f"), S("IE"), 1, 14, 1, r.IE, S("Inscrição Estadual")));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B20f"), S("mod"), 2, 2, 1, r.mod, S("Modelo do Documento Fiscal")));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B20g"), S("serie"), 1, 3, 1, r.serie, S("Série do Documento Fiscal")));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B20h"), S("nNF"), 1, 9, 1, r.nNF, S("Numero do Documento Fiscal")));
    return no;
}

// Returns a single text node, not a group, so GerarNFref hangs it directly under NFref.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRefCTe(int indice)
{
    const TNFrefCollectionItem *r = m_nfe->ide.NFref.GetItem(indice);
    const QString dsc = S("Chave de acesso do CT-e referenciado");
    Elemento no = AdicionarNo(TV::tvTexto, S("B20i"), S("refCTe"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(r->refCTe), dsc);
    if (!NFeApoio::ValidarChaveAcesso(r->refCTe))
        AdicionarAlerta(S("B20i"), S("refCTe"), dsc, ERR_MSG_INVALIDO);
    return no;
}

// Minimum and maximum are equal in each field: 2 characters for mod, 3 for nECF and 6 for nCOO.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRefECF(int indice)
{
    const TRefECF &r = m_nfe->ide.NFref.GetItem(indice)->refECF;
    Elemento no = CriarElemento(S("refECF"));
    Anexar(no.get(), AdicionarNo(TV::tvTexto, S("B20k"), S("mod"), 2, 2, 1, ModeloECFRefToStr(r.mod),
                                 S("Modelo do Documento Fiscal")));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B20l"), S("nECF"), 3, 3, 1, r.nECF,
                                 S("Número de ordem seqüencial do ECF")));
    Anexar(no.get(), AdicionarNo(TV::tvInteiro, S("B20m"), S("nCOO"), 6, 6, 1, r.nCOO,
                                 S("Número do Contador de Ordem de Operação - COO")));
    return no;
}

#undef S
