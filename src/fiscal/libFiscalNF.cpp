// New NF rows, the NF of a sale, apportioning and the pending documents.
#include "fiscal/CalculosItemNF.h"
#include "fiscal/FiscalDocumentos.h"
#include "fiscal/libFiscal.h"

#include "database/QVDB.h"
#include "database/Tabelas.h"

#include "app/QVBase.h"
#include "app/libConfig.h"

#include <algorithm>

// Inserts an NF row from the fields the caller has set and leaves its identity in ID_NF, SERIE,
// NNF and CNF. It either returns true or throws, so callers handle failure through ErroBanco and
// not through the result.
bool TFiscal::CriarNF()
{
    if (Modelo != 55 && Modelo != 65)
        throw ErroBanco(QStringLiteral("O Modelo ") + QString::number(Modelo) + QStringLiteral(" para NF é inválido!"));
    TConfig &cfg = config();
    // Other models were refused above, so the second branch can only mean 65.
    const int serie = Modelo == 55 ? cfg.SerieNotaFiscal55() : cfg.SerieNotaFiscal65();
    CRT = cfg.CRT_Emissor();
    TDataModulo &d = dm();
    // Inside the caller's work a failed insert undoes all of it: the caller tries again.
    const bool propria = d.Transacao().guardas() == 0;
    // The number is reserved in the insert's own transaction: the counter row
    // stays locked until the commit, so another terminal waits and takes the next
    // number, and a failed insert gives the number back. A number already taken
    // (typed by hand on another NF) is passed over and the next one reserved.
    for (int tentativa = 1;; ++tentativa) {
        // At most five tries are made, and only for a unique-key violation with no outer
        // transaction guard open. Any other error leaves at once, and so does a violation on the
        // fifth try.
        try {
            TGuardaTransacao guarda(d.Transacao());
            const int numero = FiscalDocumentos::reservaNumeroLivre(d, cfg, Modelo, serie,
                                                                    QStringLiteral("Erro ao criar nota fiscai!\r"));
            // The clock is read once, so the issue and the exit fields carry the same date and
            // time.
            const QDateTime agora = Agora();
            // Drawn after the number is reserved, because the code must differ from it.
            const int cnf = novoCodigoNumerico(numero);
            // An ID_VENDA of zero or less is stored as NULL, which keeps a note made without a
            // sale unlinked. The totals and CSTAT start at zero, and MODFRETE is fixed at 9 in the
            // statement itself.
            TParametros p{{"CNF", cnf}, {"CRT", CRT}, {"ID_CLIENTE", ID_Cliente},
                          {"ID_VENDA", ID_VENDA > 0 ? Valor(ID_VENDA) : Valor()}, {"CHAVE", QString()},
                          {"NATOP", NATOP.trimmed()}, {"MOD", Modelo}, {"SERIE", QString::number(serie)},
                          {"NNF", QString::number(numero)}, {"DATA_EMISSAO", agora.date()},
                          {"HORA_EMISSAO", agora.time()}, {"DATA_SAI_ENT", agora.date()}, {"HORA_SAI_ENT", agora.time()},
                          {"TPNF", TPNF}, {"IDDEST", IDDEST}, {"FINNFE", FINNFE}, {"INDFINAL", INDFINAL},
                          {"INDPRESS", INDPRESS}, {"INDINTERMED", INDINTERMED}, {"CNPJ_INTERMED", CNPJ_INTERMED()},
                          {"IDCADINTTRAN", IDCADINTTRAN.trimmed()}, {"INFADFISCO", INFADFISCO.trimmed()}, {"INFCPL", INFCPL.trimmed()},
                          {"XNEMP", QString()}, {"XPED", QString()}, {"CSTAT", 0}, {"NPROT", QString()},
                          {"XMOTIVO", QString()}, {"LEI_TRANSP_FISCAL", 1}, {"VPROD", Currency()},
                          {"VDESC", Currency()}, {"VSEG", Currency()}, {"VFRETE", Currency()}, {"VOUTRO", Currency()},
                          {"VST", Currency()}};
            TFbQuery &q = d.Comando(QStringLiteral("INSERT INTO NF (CNF, CRT, ID_CLIENTE, ID_VENDA, CHAVE, NATOP, MOD, SERIE, NNF, DATA_EMISSAO, "
                               "HORA_EMISSAO, DATA_SAI_ENT, HORA_SAI_ENT, TPNF, IDDEST, FINNFE, INDFINAL, INDPRESS, "
                               "INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, XPED, CSTAT, NPROT, "
                               "XMOTIVO, LEI_TRANSP_FISCAL, VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, MODFRETE) VALUES "
                               "(:CNF, :CRT, :ID_CLIENTE, :ID_VENDA, :CHAVE, :NATOP, :MOD, :SERIE, :NNF, :DATA_EMISSAO, "
                               ":HORA_EMISSAO, :DATA_SAI_ENT, :HORA_SAI_ENT, :TPNF, :IDDEST, :FINNFE, :INDFINAL, "
                               ":INDPRESS, :INDINTERMED, :CNPJ_INTERMED, :IDCADINTTRAN, :INFADFISCO, :INFCPL, :XNEMP, "
                               ":XPED, :CSTAT, :NPROT, :XMOTIVO, :LEI_TRANSP_FISCAL, :VPROD, :VDESC, :VSEG, :VFRETE, "
                               ":VOUTRO, :VST, 9) RETURNING(ID)"),
                p, QStringLiteral("Erro ao criar nota fiscai!\r"));
            const int id = q.campo(QStringLiteral("ID")).asInteger();
            guarda.commit();
            // These fields change only after the commit call, so a failed try does not leave the
            // object pointing at a row that was undone.
            ID_NF = id;
            SERIE = serie;
            NNF = numero;
            CNF = cnf;
            return true;
        } catch (const ErroBanco &e) {
            // Another NF took the number between the check and the insert: the
            // whole work was undone (the reservation too); try again.
            if (!propria || !FiscalDocumentos::violacaoUnica(e) || tentativa >= 5)
                throw;
        }
    }
}

// Draws until the code has exactly eight digits without a leading zero and differs from the note's
// number. For number 12345678, a draw of 12345678 is refused, and so is 9999999, which has seven
// digits. There is no limit on the draws.
int TFiscal::novoCodigoNumerico(int numero)
{
    for (;;) {
        const int c = SorteiaCodigoNumerico();
        if (c >= 10000000 && c <= 99999999 && c != numero)
            return c;
    }
}

// Returns the stored code, or creates and stores one for a row that has none. The row is read WITH
// LOCK so that two terminals cannot both find it empty and store different codes; once stored, a
// positive code is never replaced here.
int TFiscal::CodigoNumerico(int idNF)
{
    TDataModulo &d = dm();
    TGuardaTransacao guarda(d.Transacao());
    TFbQuery &q = d.Consulta(QStringLiteral("SELECT CNF, NNF FROM NF WHERE ID = :ID WITH LOCK"), {{"ID", idNF}},
                           QStringLiteral("Erro ao buscar código numérico da NF!\r"));
    if (q.eof())
        throw ErroBanco(QStringLiteral("Erro ao buscar código numérico da NF!\rNF %1 não encontrada.").arg(idNF));
    int cnf = q.campo(QStringLiteral("CNF")).asInteger();
    if (cnf <= 0) {
        // NNF is held as text. If it does not convert, toInt() gives 0, which lies outside the
        // eight-digit range and so excludes no code.
        cnf = novoCodigoNumerico(q.campo(QStringLiteral("NNF")).asString().toInt());
        d.Comando(QStringLiteral("UPDATE NF SET CNF = :CNF WHERE ID = :ID"), {{"CNF", cnf}, {"ID", idNF}},
                QStringLiteral("Erro ao gravar código numérico da NF!\r"));
    }
    guarda.commit();
    CNF = cnf;
    return cnf;
}

// Finds the note through the ID_VENDA link that CriarNF writes and DesvincularVenda clears.
int TFiscal::IDNFDaVenda()
{
    return dm()
        .Consulta(QStringLiteral("SELECT ID FROM NF WHERE ID_VENDA = :ID_VENDA"), {{"ID_VENDA", ID_VENDA}})
        .campo(QStringLiteral("ID"))
        .asInteger();
}

// Cuts only the link to the sale; the NF row stays, but IDNFDaVenda no longer finds it.
void TFiscal::DesvincularVenda(int idNF)
{
    dm().Comando(QStringLiteral("UPDATE NF SET ID_VENDA = NULL WHERE ID = :ID"), {{"ID", idNF}});
}

// Writes the header, then each item with its tax rows, then the payments. It has no guard of its
// own: the caller must hold the transaction, or a failure would leave part of a note. The object's
// fields serve as the parameters of every save and are cleared between saves, so the sale, note
// and item IDs are carried in locals and the fields mean nothing to the caller afterwards.
int TFiscal::gravaNFDaVenda(int venda, int modelo, int cliente)
{
    TDataModulo &d = dm();
    LimparCampos();
    ID_Cliente = cliente;
    ID_VENDA = venda;
    NATOP = QStringLiteral("VENDA");
    Modelo = modelo;
    TPNF = IDDEST = FINNFE = INDFINAL = INDPRESS = 1;
    // Under the caller's guard CriarNF does not retry a number already taken; the exception goes
    // up to GerarNFDaVenda, which writes the whole note again.
    CriarNF();
    const int idNF = ID_NF;

    TMemDataset itens;
    // The rows are copied to memory because the loop runs other statements through the same data
    // module. The LEFT JOINs keep a sale item that has no product, tax or fuel row. Tax and fuel
    // rows are matched on NCM and CEST together, so a NULL in either matches nothing, and each
    // pair must be unique in its table or the item would come out more than once.
    itens.copiaDe(d.Consulta(QStringLiteral("SELECT P.CPROD, VI.DESCR, P.UCOM, VI.QTD, VI.VALOR, VI.DESCONTO, P.NCM, P.CEST, TRIB.CFOP, "
                       "TRIB.ICMS_CST, TRIB.ICMS_PORCENT, TRIB.ICMS_PRED, TRIB.PIS_COFINS_PRED, TRIB.PIS_CST, "
                       "TRIB.PIS_PORCENT, TRIB.COFINS_CST, TRIB.COFINS_PORCENT, P.CEANTRIB, P.CBARRATRIB, P.UTRIB, "
                       "P.QTRIB, P.ORIGEM, P.INFADPROD, P.CEAN, P.CBARRA, TRIB.CBENEF, TRIB.ADREMICMSRET, COMB.CPRODANP, "
                       "COMB.DESCANP, COMB.PGLP, COMB.PGNN, COMB.PGNI, COMB.VPART, COMB.CODIF, COMB.QTEMP, COMB.QBCPROD, "
                       "COMB.VALIQPROD, COMB.VCIDE, COMB.UFCONS FROM VENDA_ITENS VI LEFT JOIN PRODUTOS P ON "
                       "VI.ID_PRODUTO = P.ID LEFT JOIN PRODUTOS_TRIB TRIB ON P.NCM = TRIB.NCM AND P.CEST = TRIB.CEST "
                       "LEFT JOIN PRODUTOS_COMB COMB ON P.NCM = COMB.NCM AND P.CEST = COMB.CEST WHERE VI.ID_VENDA = "
                       ":ID_VENDA ORDER BY VI.ID"),
        {{"ID_VENDA", venda}}, QStringLiteral("Erro ao carregar itens da venda!\r")));
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        auto s = [&](const char *c) { return itens.campo(QLatin1String(c)).asString(); };
        auto i = [&](const char *c) { return itens.campo(QLatin1String(c)).asInteger(); };
        auto m = [&](const char *c) { return itens.campo(QLatin1String(c)).asCurrency(); };
        // Cleared for each item, so that no value of the item before is stored with this one.
        LimparCampos();
        ID_NF = idNF;
        CPROD = s("CPROD"); XPROD = s("DESCR"); UCOM = s("UCOM"); QCOM = m("QTD"); VUNCOM = m("VALOR");
        VDESC = m("DESCONTO"); NCM = s("NCM"); CEST = s("CEST"); CFOP = s("CFOP"); CSOSN_CST = i("ICMS_CST");
        // The product holds the taxable quantity of one commercial unit, so it is multiplied by
        // the quantity sold: 2.5 per unit with 4 sold gives 10. QCOM must already be set, as it is
        // two lines above.
        CEANTRIB = s("CEANTRIB"); CBARRATRIB = s("CBARRATRIB"); UTRIB = s("UTRIB"); QTRIB = m("QTRIB") * QCOM;
        INDTOT = 1; ORIG = i("ORIGEM"); INFADPROD = s("INFADPROD"); CEAN = s("CEAN"); CBARRA = s("CBARRA");
        CBENEF = s("CBENEF");
        // This CFOP overrides the code from the tax table: 61 on model 55, 500 otherwise. It must
        // happen before InserirItem, so that the item row and the tax calculation below use the
        // same code.
        if (CFOP.trimmed() == QLatin1String("5656"))
            CSOSN_CST = modelo == 55 ? 61 : 500;
        const int idItem = InserirItem();
        // Kept in locals because the LimparCampos calls below wipe the fields, while the
        // calculation still needs them.
        const Currency qtrib = QTRIB;
        const int cst = CSOSN_CST;
        // The discount is taken off before rounding to cents: 3 x 10.50 - 1.50 gives a base of
        // 30.00.
        const Currency base = TQVBase::Arredonda(2, VUNCOM * QCOM - VDESC);
        CalculosItemNF::RegraItem regra;
        regra.picms = m("ICMS_PORCENT");
        regra.predbc = m("ICMS_PRED");
        regra.adrem = m("ADREMICMSRET");
        regra.ppis = m("PIS_PORCENT");
        regra.pcofins = m("COFINS_PORCENT");
        regra.reducaoPISCOFINS = m("PIS_COFINS_PRED");
        // One calculation serves all three taxes; its result is then put into the fields tax by
        // tax, each time after a clear, by the aplica calls.
        const CalculosItemNF::ImpostosItem impostos = CalculosItemNF::CalculaImpostosItem(cst, base, qtrib, regra);

        // The ICMS row is written only when the calculation produced one, whereas the fuel, PIS
        // and COFINS saves below run for every item.
        if (impostos.icmsCalculado) {
            LimparCampos();
            ID_Item = idItem;
            impostos.aplicaICMS(*this);
            SalvarICMS();
        }

        // Runs for items without a fuel match too; their values are then read from the NULL
        // columns of the LEFT JOIN.
        LimparCampos();
        ID_Item = idItem;
        CPRODANP = i("CPRODANP"); DESCANP = s("DESCANP"); PGLP = m("PGLP"); PGNN = m("PGNN"); PGNI = m("PGNI");
        VPART = m("VPART"); CODIF = s("CODIF"); QTEMP = m("QTEMP"); QBCPROD = m("QBCPROD");
        VALIQPROD = m("VALIQPROD"); VCIDE = m("VCIDE"); UFCONS = s("UFCONS");
        SalvarCombustivel();

        LimparCampos();
        ID_Item = idItem;
        // The tax table supplies the situation code and the calculation supplies the amounts, so
        // both must be set before the save.
        PIS = i("PIS_CST");
        impostos.aplicaPIS(*this);
        SalvarPIS();

        LimparCampos();
        ID_Item = idItem;
        COFINS = i("COFINS_CST");
        impostos.aplicaCOFINS(*this);
        SalvarCOFINS();
    }

    TMemDataset pagamentos;
    pagamentos.copiaDe(d.Consulta(QStringLiteral("SELECT ID_FORMA_PAGAMENTO, ID_BANDEIRA, VALOR, TROCO, DESCR FROM PAGAMENTOS "
                                               "WHERE ATIVO = TRUE AND ID_VENDA = :ID_VENDA ORDER BY ID"),
                                {{"ID_VENDA", venda}}, QStringLiteral("Erro ao carregar pagamentos da venda!\r")));
    // Each active payment of the sale becomes one payment of the note, in the order it was
    // entered.
    for (pagamentos.primeiro(); !pagamentos.eof(); pagamentos.proximo()) {
        LimparCampos();
        ID_NF = idNF;
        TPag = pagamentos.campo(QStringLiteral("ID_FORMA_PAGAMENTO")).asInteger();
        TBand = pagamentos.campo(QStringLiteral("ID_BANDEIRA")).asInteger();
        // The sale keeps the payment capped at what was due and the change apart;
        // the note states what was handed over, its change following from it.
        VTroco = pagamentos.campo(QStringLiteral("TROCO")).asCurrency();
        // With 47.00 due and 50.00 handed over, the sale holds VALOR 47.00 and TROCO 3.00, so the
        // note gets VPag 50.00 and VTroco 3.00.
        VPag = pagamentos.campo(QStringLiteral("VALOR")).asCurrency() + VTroco;
        CAut = pagamentos.campo(QStringLiteral("DESCR")).asString();
        InserirPagamento();
    }
    const Currency parcelas =
        d.Consulta(QStringLiteral("SELECT SUM(VALOR) T FROM PARCELAS WHERE ATIVO = TRUE AND ID_VENDA = :ID_VENDA"),
                 {{"ID_VENDA", venda}}, QStringLiteral("Erro ao carregar parcelas da venda!\r"))
            .campo(QStringLiteral("T"))
            .asCurrency();
    // All active instalments become a single payment of type 5: three of 40.00 give one of 120.00.
    // A sale without instalments adds no such row.
    if (parcelas > Currency()) {
        LimparCampos();
        ID_NF = idNF;
        TPag = 5;
        TBand = -1;
        VPag = parcelas;
        InserirPagamento();
    }
    return idNF;
}

// Writes the note of the sale in ID_VENDA under the model in Modelo, then hands it to TransmitirNF
// after the commit, so a failed transmission cannot undo the stored note. Both inputs are copied
// first, because gravaNFDaVenda clears the fields.
void TFiscal::GerarNFDaVenda(bool transmitir)
{
    const TChavesDaLoja chaves(config()); // the shop's switches as stored now, for the whole road
    const int venda = ID_VENDA;
    const int modelo = Modelo;
    TDataModulo &d = dm();
    const int cliente = d.Consulta(QStringLiteral("SELECT ID_CLIENTE FROM VENDAS WHERE ID = :ID"), {{"ID", venda}})
                            .campo(QStringLiteral("ID_CLIENTE"))
                            .asInteger();

    // The note, its items, their tax rows and the payments are written as one
    // piece of work: a failure half-way leaves no NF linked to the sale. A number
    // another terminal took meanwhile undoes the whole note; it is written again.
    int idNF = 0;
    for (int tentativa = 1;; ++tentativa) {
        // Leaving the block without the commit undoes the header, items and payments together, so
        // each try starts from nothing. Five tries are made at most, and only for a unique-key
        // violation.
        try {
            TGuardaTransacao guarda(d.Transacao());
            idNF = gravaNFDaVenda(venda, modelo, cliente);
            guarda.commit();
            break;
        } catch (const ErroBanco &e) {
            if (!FiscalDocumentos::violacaoUnica(e) || tentativa >= 5)
                throw;
        }
    }

    // An NFC-e at the counter goes at once; an NF-e is completed in its editor first.
    TransmitirNF(idNF, transmitir ? modelo : 0, 0);
    // The sale is stored either way; a document that came back neither authorised
    // nor held in contingency has no valid receipt, and the operator must know it
    // before the customer leaves.
    if (transmitir)
        AvisarPendencia(modelo);
    // The steps above reuse the fields, so the sale, the model and the new note are put back for
    // the caller.
    LimparCampos();
    ID_VENDA = venda;
    Modelo = modelo;
    ID_NF = idNF;
}

// ---- apportioning ----

Currency TFiscal::somaItens(const QString &coluna, int idNF)
{
    // A column name cannot be a bound parameter, so it is placed in the SQL text. `coluna` must
    // therefore be a fixed name from the code, as in the calls below, and never typed text.
    return dm()
        .Consulta(QStringLiteral("SELECT SUM(%1) T FROM NF_ITENS WHERE ID_NF = :ID_NF").arg(coluna), {{"ID_NF", idNF}})
        .campo(QStringLiteral("T"))
        .asCurrency();
}

// Answers whether the items carry any discount in total, not how much; the three methods below do
// the same for their columns.
bool TFiscal::SomarDescontos(int idNF) { return somaItens(QStringLiteral("VDESC"), idNF) > Currency(); }
bool TFiscal::SomarFretes(int idNF) { return somaItens(QStringLiteral("VFRETE"), idNF) > Currency(); }
bool TFiscal::SomarSeguros(int idNF) { return somaItens(QStringLiteral("VSEG"), idNF) > Currency(); }
bool TFiscal::SomarOutros(int idNF) { return somaItens(QStringLiteral("VOUTRO"), idNF) > Currency(); }

// Sets the column to 0 on every item of the note. As in somaItens, `coluna` goes into the SQL text
// and must be a fixed name.
void TFiscal::zeraItens(const QString &coluna, int idNF)
{
    dm().Comando(QStringLiteral("UPDATE NF_ITENS SET %1 = 0 WHERE ID_NF = :ID_NF").arg(coluna), {{"ID_NF", idNF}});
}

void TFiscal::ZerarDescontos(int idNF) { zeraItens(QStringLiteral("VDESC"), idNF); }
void TFiscal::ZerarFretes(int idNF) { zeraItens(QStringLiteral("VFRETE"), idNF); }
void TFiscal::ZerarSeguros(int idNF) { zeraItens(QStringLiteral("VSEG"), idNF); }
void TFiscal::ZerarOutros(int idNF) { zeraItens(QStringLiteral("VOUTRO"), idNF); }

// Replaces any discount the items had. Each item is rounded on its own, so the sum can differ by
// cents from the percentage of the total: 10% on three items of 0.33 gives 3 x 0.03 = 0.09, while
// 10% of 0.99 rounds to 0.10. Unlike ratear, nothing evens this out.
void TFiscal::AplicarDescontoPercentual(int idNF, Currency percentual)
{
    dm().Comando(QStringLiteral("UPDATE NF_ITENS SET VDESC = ROUND((QCOM * VUNCOM * (CAST(:DESCONTO AS NUMERIC(15,4)) / 100)),2) "
                           "WHERE ID_NF = :ID_NF"),
            {{"DESCONTO", percentual}, {"ID_NF", idNF}}, QStringLiteral("Erro ao aplicar desconto!\r"));
}

// Spreads `valor` over the items in proportion to their gross value (QCOM x
// VUNCOM), each rounded to cents; the cents left over by the rounding go to the
// items of largest gross value, one cent each, so the items add up to `valor`.
void TFiscal::ratear(int idNF, const QString &coluna, Currency valor, const QString &erro)
{
    TDataModulo &d = dm();
    TGuardaTransacao guarda(d.Transacao());
    TMemDataset itens;
    itens.copiaDe(d.Consulta(QStringLiteral("SELECT ID, QCOM * VUNCOM BRUTO FROM NF_ITENS WHERE ID_NF = :ID_NF ORDER BY ID"),
                           {{"ID_NF", idNF}}, erro));
    struct Item { int id; Currency bruto; Currency parte; };
    QList<Item> lista;
    Currency total;
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        lista.append({itens.campo(QStringLiteral("ID")).asInteger(), itens.campo(QStringLiteral("BRUTO")).asCurrency(), {}});
        total += TQVBase::Arredonda(4, lista.last().bruto);
    }
    total = TQVBase::Arredonda(2, total);
    // The total is the divisor of every share, so zero must stop here. A note without items ends
    // here too.
    if (total.isZero())
        throw ErroBanco(erro + QStringLiteral("O total dos itens da nota é zero."));
    // Exact shares, in ten-thousandths, rounded to cents half away from zero.
    Currency soma;
    for (Item &it : lista) {
        // Both factors are in ten-thousandths, and their product can pass 64 bits: 1,000,000.00
        // times 1,000,000.00 is 10^10 x 10^10 = 10^20.
        const __int128 num = __int128(it.bruto.raw()) * valor.raw();
        const __int128 den = __int128(total.raw());
        // share in ten-thousandths = num / den; to cents (100 ten-thousandths).
        __int128 centavos = num / (den * 100);
        // For 10.00 over three items of 1.00, num is 10^9 and den x 100 is 3,000,000, so
        // `centavos` is 333 and the remainder 1,000,000. Twice that is below the divisor, so the
        // share stays 3.33.
        const __int128 resto = num - centavos * den * 100;
        // Integer division cuts toward zero, so the remainder is compared by size and the signs
        // decide which way the extra cent goes.
        if ((resto < 0 ? -resto : resto) * 2 >= (den < 0 ? -den : den) * 100)
            centavos += (resto < 0) != (den < 0) ? -1 : 1;
        it.parte = Currency::fromRaw(int64_t(centavos) * 100);
        soma += it.parte;
    }
    // In the example above the shares add up to 9.99, so one cent is missing and the first item
    // ends at 3.34. Rounding can also overshoot: 0.05 over two equal items gives 0.03 each, the
    // difference is -0.01, and the cent is taken away, leaving 0.02 and 0.03.
    Currency falta = valor.rounded(2) - soma;
    const Currency centavo = Currency::fromRaw(falta.isNegative() ? -100 : 100);
    QList<int> ordem;
    for (int k = 0; k < lista.size(); ++k)
        ordem << k;
    // A stable sort keeps items of equal value in ID order, so the same note is always split the
    // same way.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return lista[a].bruto > lista[b].bruto; });
    // The difference is a whole number of cents and the step has its sign, so it reaches exactly
    // zero; the index wraps around if there are more cents than items.
    for (int k = 0; !falta.isZero() && !ordem.isEmpty(); k = (k + 1) % ordem.size()) {
        lista[ordem[k]].parte += centavo;
        falta -= centavo;
    }
    for (const Item &it : lista)
        d.Comando(QStringLiteral("UPDATE NF_ITENS SET %1 = :VALOR WHERE ID = :ID").arg(coluna),
                {{"VALOR", it.parte}, {"ID", it.id}}, erro);
    guarda.commit();
}

// Like the two below, replaces what the items held in that column and does not add to it; a value
// of zero sets every item to zero.
void TFiscal::RatearFrete(int idNF, Currency valor) { ratear(idNF, QStringLiteral("VFRETE"), valor, QStringLiteral("Erro ao aplicar frete geral!\r")); }
void TFiscal::RatearSeguro(int idNF, Currency valor) { ratear(idNF, QStringLiteral("VSEG"), valor, QStringLiteral("Erro ao aplicar seguro geral!\r")); }
void TFiscal::RatearOutros(int idNF, Currency valor) { ratear(idNF, QStringLiteral("VOUTRO"), valor, QStringLiteral("Erro ao aplicar acrescimo geral!\r")); }

// ---- pending documents ----

void TFiscal::ContarPendentes()
{
    TDataModulo &d = dm();
    auto conta = [&](int modelo) {
        // Each count runs on the module's shared query, so its result is read before the next
        // model opens it.
        d.AbreSQL(Tabelas::SqlContaPendentes(modelo));
        return d.Query().campo(QStringLiteral("T")).asInteger();
    };
    QTDNFE55Pendentes = conta(55);
    QTDNFC65Pendentes = conta(65);
    QTDCTE57Pendentes = conta(57);
    QTDCTEOS67Pendentes = conta(67);
    QTDMDF58Pendentes = conta(58);
}

void TFiscal::DataPendenteMaisAntiga()
{
    // The oldest pending note, so the list's start date reaches every one of them.
    const Valor v = dm().Consulta(QStringLiteral("SELECT MIN(DATA_EMISSAO) DATA_EMISSAO FROM NF WHERE MOD = :MOD AND ")
                                      + QLatin1String(Tabelas::kCondicaoPendente),
                                  {{"MOD", Modelo}})
                        .campo(QStringLiteral("DATA_EMISSAO"));
    // MIN over no rows still returns one row, holding NULL; with nothing pending the date falls
    // back to 30 December 1899.
    DATA_EMISSAO = v.ehNulo() ? QDate(1899, 12, 30) : v.asDate();
}
