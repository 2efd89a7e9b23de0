/*
 * Builds fixed test data, so a test can state the exact text, file name or total it expects. Chave
 * derives the access key from a number, and tests call it with the number they gave Nota to get
 * the same key. Origem plays the component a report is linked to: it owns the notes, events and
 * voiding answer and keeps a two-way link with the report. The other filling functions work on an
 * object the caller already has.
 */
#pragma once

// Notes for the printout tests: an NFC-e sale as the cash register issues it,
// and a stand-in for the NF-e component holding loaded notes.
#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/danfe/ZIDeDFeDANFeReport.h"

#include <memory>
#include <vector>

namespace NotasTeste {

// Everything but the number is constant, including the date, CNPJ and model 65, so equal numbers
// give equal keys. Nota repeats these values in its fields, and both must change together.
inline QString Chave(int numero)
{
    return ZIDeDFeUtil::GerarChaveAcesso(35, QDateTime(QDate(2026, 12, 12), QTime(10, 30)), QStringLiteral("12345678000195"),
                                         1, numero, 1, 12345678, 65);
}

inline QString QRCode(const QString &chave)
{
    return QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + chave
        + QStringLiteral("|2|2|1|3F1A9C0B22D4E5F60718293A4B5C6D7E8F901234");
}

// An authorised NFC-e of `itens` items at 2 x 12,50 each, paid in cash with change.
inline std::unique_ptr<TNFe> Nota(int itens = 3, int numero = 1234)
{
    auto n = std::make_unique<TNFe>();
    const QString chave = Chave(numero);
    n->infNFe.Id = QStringLiteral("NFe") + chave;
    n->infNFe.versao = 4;
    n->ide.cUF = 35;
    n->ide.mod = 65;
    n->ide.serie = 1;
    n->ide.nNF = numero;
    n->ide.dhEmi = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15));
    n->ide.tpEmis = TZIDeTipoEmissao::teNormal;
    n->ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    n->emit.CNPJCPF = QStringLiteral("12345678000195");
    n->emit.xNome = QStringLiteral("MERCADINHO BOA VISTA LTDA");
    n->emit.xFant = QStringLiteral("BOA VISTA");
    n->emit.IE = QStringLiteral("123456789012");
    n->emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    n->emit.enderEmit.nro = QStringLiteral("100");
    n->emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    n->emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n->emit.enderEmit.UF = QStringLiteral("SP");
    // Held as a number, so the leading zero of 01310-100 is absent and the printout has to restore
    // it.
    n->emit.enderEmit.CEP = 1310100;
    n->emit.enderEmit.fone = QStringLiteral("1133334444");
    // Each item adds 25,00, so three items total 75,00, paid with 80,00 and 5,00 change. With zero
    // items the total is zero and the payment is still 5,00.
    Currency total;
    for (int i = 0; i < itens; ++i) {
        TDetCollectionItem *d = n->det.New();
        d->prod.nItem = i + 1;
        d->prod.cProd = QStringLiteral("%1").arg(1000 + i);
        d->prod.cEAN = QStringLiteral("SEM GTIN");
        d->prod.xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(i + 1);
        d->prod.uCom = QStringLiteral("UN");
        d->prod.qCom = Currency(2);
        d->prod.vUnCom = 12.5;
        d->prod.vProd = Currency(25);
        total += d->prod.vProd;
    }
    n->total.ICMSTot.vProd = total;
    n->total.ICMSTot.vNF = total;
    TpagCollectionItem *p = n->pag.New();
    p->tPag = TFormaPagamento::pagDinheiro;
    p->vPag = total + Currency(5);
    n->pag.vTroco = Currency(5);
    n->infNFeSupl.qrCode = QRCode(chave);
    n->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    n->protNFe.nProt = QStringLiteral("135260000012345");
    n->protNFe.cStat = 100;
    n->protNFe.dhRecbto = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 20));
    return n;
}

// The notes an NF-e component would have loaded.
class Origem : public TZIDeNFeDANFeOrigem
{
public:
    std::vector<std::unique_ptr<TNFe>> notas;
    TEventoNFe eventos;
    // Differs from the | that an unlinked report uses, so a test can tell which mark was applied.
    QString quebra = QStringLiteral(";");
    int QuantidadeNotas() const override { return int(notas.size()); }
    // An index out of range throws std::out_of_range.
    TNFe &Nota(int i) const override { return *notas.at(size_t(i)); }
    QString QuebradeLinha() const override { return quebra; }
    // The component's side of the link, as the NF-e component keeps it.
    TZIDeDFeDANFeReport *danfe = nullptr;
    TZIDeDFeDANFeReport *DANFEVinculado() const override { return danfe; }
    void DefinirDANFE(TZIDeDFeDANFeReport *d) override
    {
        // Ends the mutual calls: linking a report calls back here, and by then the field already
        // holds that report.
        if (d == danfe)
            return;
        TZIDeDFeDANFeReport *anterior = danfe;
        // Cleared before the old report is told, so that a call back with null finds nothing left
        // to do. The old report is released only if it still points here; one already moved to
        // another component is left alone.
        danfe = nullptr;
        if (anterior && anterior->ZIDeNFe() == this)
            anterior->SetZIDeNFe(nullptr);
        // Stored before the new report is linked, so its call back returns at once.
        danfe = d;
        if (d && d->ZIDeNFe() != this)
            d->SetZIDeNFe(this);
    }
    // A report that outlives this object would otherwise keep a dangling pointer.
    ~Origem() override
    {
        if (danfe)
            danfe->SetZIDeNFe(nullptr);
    }
    TEventoNFe *EventosImpressao() const override { return const_cast<TEventoNFe *>(&eventos); }
    TinutNFe inutilizacao;
    TinutNFe *InutilizacaoImpressao() const override { return const_cast<TinutNFe *>(&inutilizacao); }
    // A cancellation event of the note with that number.
    void NovoEvento(int numero, int sequencia)
    {
        auto *e = eventos.evento.New();
        e->infEvento.chNFe = Chave(numero);
        e->infEvento.nSeqEvento = sequencia;
        // The sequence is padded to two digits, so 1 ends the Id in 01.
        e->infEvento.Id = QStringLiteral("ID110111") + Chave(numero) + QStringLiteral("%1").arg(sequencia, 2, 10, QLatin1Char('0'));
    }
    QString MontarURLQRCode(const TNFe &nfe) const override
    {
        // A recognisable text, so a test can tell this code from the one stored in the note.
        return QStringLiteral("QR-DO-COMPONENTE-") + nfe.infNFe.Id;
    }
    QString MontarURLConsultaNFCe(int, TZIDeTipoAmbiente, double) const override
    {
        return QStringLiteral("https://componente.example/consulta");
    }
};

// A note that fills the boxes: a recipient name longer than any box and
// `duplicatas` instalments with ten-character due dates and large values.
inline void EncherCaixas(TNFe &n, int duplicatas)
{
    n.dest.xNome = QStringLiteral("COMERCIO ATACADISTA DE PRODUTOS ALIMENTICIOS E BEBIDAS IRMAOS FONSECA LTDA");
    for (int i = 0; i < duplicatas; ++i) {
        auto *d = n.cobr.dup.New();
        d->nDup = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        // Day 28 exists in every month, so addMonths never shortens a date: 28/10/2027, then
        // 28/11/2027 and so on.
        d->dVenc = QDateTime(QDate(2027, 10, 28).addMonths(i), QTime());
        d->vDup = Currency(123456);
    }
}

// An event on the note of that key, registered (135) in production; its kind and
// detail are the test's.
inline void EventoRegistrado(NFeEvento::TInfEventoCollectionItem &ev, const QString &chave, int sequencia)
{
    ev.infEvento.chNFe = chave;
    ev.infEvento.tpAmb = TZIDeTipoAmbiente::taProducao;
    // Four seconds before the registration time below, so the two can be told apart in a printout.
    ev.infEvento.dhEvento = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 5));
    ev.infEvento.nSeqEvento = sequencia;
    ev.infEvento.verEvento = QStringLiteral("1.00");
    ev.RetInfEvento.cStat = 135;
    ev.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    ev.RetInfEvento.nProt = QStringLiteral("135260000099999");
    ev.RetInfEvento.dhRegEvento = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 9));
}

// A voiding of NF-e numbers 15 to 20, series 1, model 55, answered (102) in
// homologation.
inline void Inutilizacao(TinutNFe &i)
{
    // The Id spells out the fields below: 35, 24, the CNPJ, 55, 001, 000000015 and 000000020. Keep
    // them in step.
    i.Id = QStringLiteral("ID35241234567800019555001000000015000000020");
    TRetInutNFe &a = i.retInutNFe;
    a.cUF = 35;
    a.ano = 24;
    a.mod = 55;
    a.serie = 1;
    a.nNFIni = 15;
    a.nNFFin = 20;
    a.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    a.cStat = 102;
    a.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    a.nProt = QStringLiteral("135240000011111");
    a.dhRecbto = QDateTime(QDate(2024, 5, 2), QTime(14, 3, 7));
    a.xJust = QStringLiteral("Falha no sistema de emissao;numeros pulados");
}

} // namespace NotasTeste
