// Billing (cobr: fat and dup) and payment (pag: detPag, card, vTroco).
#include "nfe/xml/NFeXmlWriter.h"

using TV = TTipoValorXml;
#define S QStringLiteral

namespace {

// Tells whether there is a bill to write: a number that isn't blank or one amount above zero. With
// no number and only vLiq at 150.00 it is true; zero or negative amounts alone don't count.
// GerarCobr and GerarFat share this test, so they can't disagree.
bool TemFatura(const TFat &fat)
{
    return !fat.nFat.trimmed().isEmpty() || fat.vOrig > Currency(0) || fat.vDesc > Currency(0) ||
           fat.vLiq > Currency(0);
}

} // namespace

// The group exists when there is a bill or at least one instalment. With instalments only,
// GerarFat returns null and that null goes straight to Anexar, so this call depends on Anexar
// accepting it.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCobr()
{
    const TCobr &cobr = m_nfe->cobr;
    if (!TemFatura(cobr.fat) && cobr.dup.Count() == 0)
        return nullptr;
    Elemento elem = CriarElemento(S("cobr"));
    Anexar(elem.get(), GerarFat());
    Elementos dups;
    GerarDup(dups);
    Anexar(elem.get(), dups);
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarFat()
{
    const TFat &fat = m_nfe->cobr.fat;
    if (!TemFatura(fat))
        return nullptr;
    // Both the option and version 4.00 are needed to make the fields required. At 4.00 with the
    // option on and no number, nFat gets 0 and the three amounts get 1; at 3.10 all four get 0.
    const int ocorrencia = Opcoes()->CamposFatObrigatorios && Versao() >= 4.00 ? 1 : 0;
    Elemento elem = CriarElemento(S("fat"));
    TZIDeXmlNode *no = elem.get();
    // nFat is optional in the layout and an empty one is refused: a bill without a number leaves it out.
    const int ocorrenciaNumero = fat.nFat.trimmed().isEmpty() ? 0 : ocorrencia;
    Anexar(no, AdicionarNo(TV::tvTexto, S("Y03"), S("nFat"), 1, 60, ocorrenciaNumero, fat.nFat,
                           S("Número da fatura")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("Y04"), S("vOrig"), 1, 15, ocorrencia, V(fat.vOrig),
                           S("Valor Original da Fatura")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("Y05"), S("vDesc"), 1, 15, ocorrencia, V(fat.vDesc),
                           S("Valor do desconto")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("Y06"), S("vLiq"), 1, 15, ocorrencia, V(fat.vLiq),
                           S("Valor Líquido da Fatura")));
    return elem;
}

// The number and the due date become required from 4.00, while the value is required in each
// version.
void TNFeXmlWriter::GerarDup(Elementos &lista)
{
    const TDupCollection &dups = m_nfe->cobr.dup;
    const int ocorrencia = Versao() >= 4.00 ? 1 : 0;
    for (int i = 0; i < dups.Count(); ++i) {
        const TDupCollectionItem *d = dups.GetItem(i);
        Elemento no = CriarElemento(S("dup"));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("Y08"), S("nDup"), 1, 60, ocorrencia, d->nDup,
                                     S("Número da duplicata")));
        Anexar(no.get(), AdicionarNo(TV::tvData, S("Y09"), S("dVenc"), 10, 10, ocorrencia, V(d->dVenc),
                                     S("Data de vencimento")));
        Anexar(no.get(), AdicionarNo(TV::tvDecimal2, S("Y10"), S("vDup"), 1, 15, 1, V(d->vDup),
                                     S("Valor da duplicata")));
        lista.push_back(std::move(no));
    }
    // Checked once after the loop, and nothing is removed: 121 instalments are all in the list by
    // now.
    AlertarMaximo(dups.Count(), 120, S("Y07"), S("dup"), S("Numero do item"));
}

// The layout changes shape at 4.00. Before it, each payment is a pag element of its own in the
// list; from it on, the list receives a single pag that holds one detPag per payment and then
// vTroco. Two payments thus give two elements at 3.10 and one at 4.00.
void TNFeXmlWriter::GerarPag(Elementos &lista)
{
    const TpagCollection &pag = m_nfe->pag;
    const bool v400 = Versao() >= 4.00;
    // Stays null below 4.00, so it may only be used under v400.
    Elemento grupo;
    if (v400)
        grupo = CriarElemento(S("pag"));
    for (int i = 0; i < pag.Count(); ++i) {
        const TpagCollectionItem *p = pag.GetItem(i);
        Elemento no = CriarElemento(v400 ? S("detPag") : S("pag"));
        // This plain pointer doesn't own the node. It serves to fill the element before no is
        // moved into the group or the list at the end of the pass.
        TZIDeXmlNode *n = no.get();
        if (v400)
            Anexar(n, AdicionarNo(TV::tvTexto, S("YA01b"), S("indPag"), 1, 1, 0, IndPagToStr(p->indPag),
                                  S("Indicador da forma de pagamento")));
        Anexar(n, AdicionarNo(TV::tvTexto, S("YA02"), S("tPag"), 2, 2, 1, FormaPagamentoToStr(p->tPag),
                              S("Forma de Pagamento")));
        Anexar(n, AdicionarNo(TV::tvTexto, S("YA02a"), S("xPag"), 2, 60, 0, p->xPag,
                              S("Descrição da forma de Pagamento")));
        Anexar(n, AdicionarNo(TV::tvDecimal2, S("YA03"), S("vPag"), 1, 15, 1, V(p->vPag), S("Valor do Pagamento")));
        Anexar(n, AdicionarNo(TV::tvData, S("YA03a"), S("dPag"), 10, 10, 0, V(p->dPag),
                              S("Data de pagamento do Documento de Arrecadação")));
        // The CNPJ and the state of the payment form a pair: if either is filled, both are written
        // as required, so a missing half is not passed over silently.
        if (!p->CNPJPag.isEmpty() || !p->UFPag.isEmpty()) {
            Anexar(n, AdicionarNo(TV::tvTexto, S("YA03c"), S("CNPJPag"), 14, 14, 1, p->CNPJPag,
                                  S("CNPJ Transacional do Pagamento")));
            Anexar(n, AdicionarNo(TV::tvTexto, S("YA03d"), S("UFPag"), 2, 2, 1, p->UFPag,
                                  S("UF do CNPJ do estabelecimento onde o pagamento foi "
                                    "processado/transacionado/recebido")));
        }
        // The integration type decides whether card exists. When it is tiNaoInformado, a card
        // brand or authorisation number in the item is not written.
        if (p->tpIntegra != TtpIntegra::tiNaoInformado) {
            // AdicionarFilho creates card directly under the payment, so unlike the other groups
            // it isn't attached afterwards.
            TZIDeXmlNode *card = n->AdicionarFilho(S("card"));
            Anexar(card, AdicionarNo(TV::tvTexto, S("YA04a"), S("tpIntegra"), 1, 1, 1, TpIntegraParaTexto(p->tpIntegra),
                                     S("Tipo de Integração para pagamento")));
            Anexar(card, AdicionarNo(TV::tvTexto, S("YA05"), S("CNPJ"), 14, 14, 0, p->CNPJ, S("CNPJ(MF)")));
            Anexar(card, AdicionarNo(TV::tvTexto, S("YA06"), S("tBand"), 2, 2, 0, BandeiraCartaoToStr(p->tBand),
                                     S("Bandeira da Operadora de Cartão")));
            Anexar(card, AdicionarNo(TV::tvTexto, S("YA07"), S("cAut"), 1, 128, 0, p->cAut, S("Número da Autorização")));
            Anexar(card, AdicionarNo(TV::tvTexto, S("YA07a"), S("CNPJReceb"), 14, 14, 0, p->CNPJReceb,
                                     S("CNPJ do beneficiário do pagamento")));
            Anexar(card, AdicionarNo(TV::tvTexto, S("YA07b"), S("idTermPag"), 0, 40, 0, p->idTermPag,
                                     S("Identificador do terminal de pagamento")));
        }
        if (v400)
            Anexar(grupo.get(), std::move(no));
        else
            lista.push_back(std::move(no));
    }
    // The change is a single value of the whole collection, so it follows the last detPag. The
    // group is pushed even when there are no payments; the alert below then reports the absence.
    if (v400) {
        Anexar(grupo.get(), AdicionarNo(TV::tvDecimal2, S("YA09"), S("vTroco"), 1, 15, 0, V(pag.vTroco),
                                        S("Valor do Pagamento")));
        lista.push_back(std::move(grupo));
    }
    AlertarMaximo(pag.Count(), 100, S("YA01"), S("pag"));
    // From 4.00 the payment group holds at least one detPag: a note without any
    // payment (for one without money, tPag 90 "Sem pagamento") is not valid.
    if (v400 && pag.Count() == 0)
        AdicionarAlerta(S("YA01a"), S("detPag"), S("Grupo Detalhamento do Pagamento"), ERR_MSG_VAZIO);
}

#undef S
