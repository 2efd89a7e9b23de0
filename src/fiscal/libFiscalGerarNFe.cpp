// The NF-e/NFC-e document built from the NF rows.
#include "fiscal/libFiscal.h"

#include "fiscal/ConfiguracaoDFe.h"
#include "fiscal/EmitenteDFe.h"

#include "FiscalGrupos.h"
#include "database/QVDB.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeConversaoEventoNFe.h"
#include "masterdata/libClientes.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/model/ZIDeConversaoNFe.h"
#include "platform/core/FusoHorario.h"

namespace {

// Rounds to two places. Item values and approximate taxes are rounded one by one before they are
// summed, so a total equals the sum of the figures written on the items and not a later rounding
// of a longer sum.
Currency r2(Currency v) { return TQVBase::Arredonda(2, v); }
// Pads a code to two digits, because the lookups for PIS, COFINS, IPI, payment and card brand
// codes are given text such as "05": 5 becomes "05", 12 stays "12".
QString dois(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The document's totals, summed from exactly what each item group writes.
struct Acumulados {
    // The item groups add here as they write, so the totals can't drift from the items. vNF takes
    // just some of these sums; ICMS, FCP, PIS, COFINS and the withheld or destination amounts are
    // reported but don't change what is owed. Example: prod 100, desc 10, st 8 and frete 5 give
    // 100 - 10 + 8 + 5 = 103.
    Currency prod, frete, seg, desc, outro, bc, icms, bcst, st, fcp, fcpst, fcpstret, deson, pis, cofins, ipi,
        fcpUFDest, icmsUFDest, fed, est, pagamentos, duplicatas;
    // The layout's rule for the note's total.
    Currency vNF() const { return prod - desc - deson + st + fcpst + frete + seg + outro + ipi; }
};

// One build of a document: the service object whose fields each group loads,
// the document, the running totals and the invalid codes found on the way
// (shown once, as a list, when the build ends).
struct Montagem {
    // The service object is a shared buffer: the loaders overwrite its fields for each group.
    // Whatever has to outlive the next recarrega must first be copied to the document, to the sums
    // or to a local variable.
    TFiscal &f;
    TConfig &cfg;
    TNFe &nfe;
    ItensDaNota &itens;
    // Kept apart from f.ID_NF because recarrega clears the service object and then needs the id to
    // put it back.
    int idNF;
    int modelo;
    bool leiTransp;
    Acumulados a;
    // Problems noted here don't stop the build; the document is still completed and the list is
    // delivered at the end of GerarNFe. The entries of foraDoRegime do stop it.
    TProblemasMontagem problemas;
    bool ok = false;
    // Items whose ICMS code belongs to the other tax regime: the build stops on them.
    QStringList foraDoRegime = {};

    // The service object cleared and pointed at the note (and the item).
    void recarrega(int idItem = 0)
    {
        // The clearing comes first, as the ids set before it would be lost. With idItem 0 the
        // object points at the note as a whole, which is what the payments and the totals use.
        f.LimparCampos();
        f.ID_NF = idNF;
        f.ID_Item = idItem;
    }
};

void identificacao(Montagem &m, const QDateTime &agora, bool contingencia)
{
    // Reads the header fields that CarregarCabecalho left in the service object, so it must run
    // before the first recarrega, which happens in the item loop.
    TFiscal &f = m.f;
    TConfig &cfg = m.cfg;
    bool &ok = m.ok;
    const int modelo = m.modelo;
    TIde &ide = m.nfe.ide;
    ide.natOp = modelo == 65 ? QStringLiteral("VENDA PARA CONSUMIDOR FINAL") : f.NATOP;
    ide.mod = modelo;
    ide.serie = f.SERIE;
    ide.nNF = f.NNF;
    ide.cNF = f.CodigoNumerico(f.ID_NF);
    ide.dhEmi = agora;
    if (f.INDFINAL == 0 || f.INDFINAL == 1)
        ide.indFinal = StrToIndFinal(ok, QString::number(f.INDFINAL));
    if (f.IDDEST >= 1 && f.IDDEST <= 3)
        ide.idDest = StrToIdDest(ok, QString::number(f.IDDEST));
    else
        m.problemas << QStringLiteral("IDDEST inválida!");
    ide.tpNF = f.TPNF == 0 ? TTipoNFe::tnEntrada : TTipoNFe::tnSaida;
    // A missing exit time counts as midnight, and the later of that moment and the issue time is
    // used. At 10:00, an exit dated today without a time is 00:00 and becomes 10:00; one dated
    // tomorrow stays tomorrow at 00:00. The exit is thus not earlier than dhEmi.
    const QDateTime saida(f.DATA_SAI_ENT, f.HORA_SAI_ENT.isValid() ? f.HORA_SAI_ENT : QTime(0, 0));
    ide.dhSaiEnt = f.DATA_SAI_ENT.isValid() && saida > agora ? saida : agora;
    // Normal emission is the starting value; the contingency block below replaces it according to
    // the model and, for model 55, the configured server.
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    if (contingencia) {
        ide.xJust = ConfiguracaoDFe::JustificativaContingencia(cfg);
        ide.dhCont = agora;
        // An NF-e in contingency is built on the contingency server: one stored as
        // something that is not a number stops the build here, before anything is
        // stored. The NFC-e is signed offline and uses no server.
        const int servidor = modelo == 55 ? cfg.NFServidorOffLineDaEmissao() : -1;
        if (modelo == 55 && servidor == 0)
            ide.tpEmis = TZIDeTipoEmissao::teSVCRS;
        else if (modelo == 55 && servidor == 1)
            ide.tpEmis = TZIDeTipoEmissao::teSVCAN;
        else if (modelo == 65)
            ide.tpEmis = TZIDeTipoEmissao::teOffLine;
    }
    ide.tpAmb = cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao : TZIDeTipoAmbiente::taHomologacao;
    ide.verProc = QStringLiteral("Trovex 1.0");
    ide.cUF = cfg.CodUFEmissor();
    ide.cMunFG = cfg.CodMunEmissor();
    if (f.FINNFE >= 1 && f.FINNFE <= 4)
        ide.finNFe = StrToFinalidadeNFe(ok, QString::number(f.FINNFE));
    else
        m.problemas << QStringLiteral("FINNFE inválido!");
    ide.tpImp = modelo == 55 ? TZIDeTipoImpressao::tiRetrato : TZIDeTipoImpressao::tiNFCe;
    // The accepted presence codes are 0 to 5 and 9. The gap matters: 6, 7 and 8 are reported as
    // invalid and indPres keeps its initial value.
    if ((f.INDPRESS >= 0 && f.INDPRESS <= 5) || f.INDPRESS == 9)
        ide.indPres = StrToIndPres(ok, QString::number(f.INDPRESS));
    else
        m.problemas << QStringLiteral("INDPRESS inválido!");
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    // The intermediary, the references and the places are filled for model 55 alone; a consumer
    // note leaves here without them, whatever the row holds.
    if (modelo == 55) {
        if (f.INDINTERMED == 0 || f.INDINTERMED == 1) {
            ide.indIntermed = StrToIndIntermed(ok, QString::number(f.INDINTERMED));
            if (f.INDINTERMED == 1) {
                m.nfe.infIntermed.CNPJ = f.CNPJ_INTERMED();
                m.nfe.infIntermed.idCadIntTran = f.IDCADINTTRAN;
            }
        } else {
            m.problemas << QStringLiteral("INDINTERMED inválido!");
        }
        FiscalGrupos::ReferenciasELocais(f, m.nfe, m.idNF);
    }
}

// Every address field from the issuer's settings, its state included.
void emitente(Montagem &m)
{
    TConfig &cfg = m.cfg;
    TEmit &emit = m.nfe.emit;
    ConfiguracaoDFe::PreencheEmitente(cfg, emit);
    // Unlike the codes that are merely listed as problems, a bad tax regime throws at once: the
    // icms step compares each item's code with this value, and without it the comparison would
    // have no meaning.
    if (cfg.CRT_Emissor() < 1 || cfg.CRT_Emissor() > 3)
        throw EQVErro(QStringLiteral("CRT do Emissor inválido para emissão fiscal!"));
    emit.CRT = StrToCRT(m.ok, QString::number(cfg.CRT_Emissor()));
}

void destinatario(Montagem &m, int idCliente, bool pedirDocumento)
{
    TCliente cliente;
    cliente.setID(idCliente);
    cliente.Carrega();
    TDest &dest = m.nfe.dest;
    // The recipient's document is looked for in order: the customer's CNPJ, then the CPF, then,
    // for model 65, the one stored with the note, and last the question to the user. Each later
    // step runs just when the document is still empty, so changing the order could replace a
    // registered customer or ask needlessly.
    dest.CNPJCPF = !cliente.CNPJ().trimmed().isEmpty() ? cliente.CNPJ().trimmed() : cliente.CPF().trimmed();
    dest.xNome = cliente.Razao();
    // The customer given for a consumer note when it was first built stays with it:
    // a pending NFC-e sent again keeps its recipient, and nobody is asked again.
    if (dest.CNPJCPF.isEmpty() && m.modelo == 65)
        FiscalGrupos::DestinatarioGuardado(m.idNF, dest);
    if (dest.CNPJCPF.isEmpty() && pedirDocumento)
        FiscalGrupos::PedirDestinatario(dest, cliente.Razao());
    if (cliente.IndIEDest() == 1 || cliente.IndIEDest() == 2 || cliente.IndIEDest() == 9)
        dest.indIEDest = StrParaIndIEDest(m.ok, QString::number(cliente.IndIEDest()));
    else
        m.problemas << QStringLiteral("indIEDest inválido!");
    // The state registration, address and e-mail are copied for model 55 alone. For model 65 this
    // function takes the document, the name and the indIEDest from the customer record.
    if (m.modelo == 55) {
        dest.IE = cliente.IE();
        dest.enderDest.fone = !cliente.Fone1().trimmed().isEmpty() ? cliente.Fone1() : cliente.Fone2();
        dest.enderDest.CEP = cliente.CEP();
        dest.enderDest.xLgr = cliente.Logradouro();
        dest.enderDest.nro = cliente.Numero();
        dest.enderDest.xCpl = cliente.Complemento();
        dest.enderDest.xBairro = cliente.Bairro();
        dest.enderDest.cMun = cliente.CodMunic();
        dest.enderDest.xMun = cliente.Municipio();
        dest.enderDest.UF = cliente.UF();
        dest.email = cliente.Email();
    }
}

// The product of the loaded item; its gross value P.
Currency produto(Montagem &m, TDetCollectionItem *det, int nItem)
{
    TFiscal &f = m.f;
    TProd &prod = det->prod;
    prod.nItem = nItem;
    prod.cProd = f.CPROD;
    prod.cEAN = f.CEAN;
    prod.xProd = f.XPROD;
    prod.NCM = f.NCM;
    prod.CEST = f.CEST;
    prod.SetCFOP(f.CFOP);
    prod.uCom = f.UCOM;
    prod.qCom = f.QCOM;
    prod.vUnCom = f.VUNCOM.toDouble();
    // The line value is rounded here once and returned, so the item, the total of products and the
    // approximate taxes all start from the same figure. Example: 3 units at 1.333 make 3.999,
    // written as 4.00.
    const Currency P = r2(f.VUNCOM * f.QCOM);
    prod.vProd = P;
    prod.cEANTrib = f.CEANTRIB;
    prod.uTrib = f.UTRIB;
    prod.qTrib = f.QTRIB;
    // The taxable unit price is worked back from the rounded value, not read from the row, so that
    // price times quantity leads back to vProd: 24.00 over 12 taxable units gives 2.00. A zero
    // quantity gives 0.0 and avoids the division.
    prod.vUnTrib = f.QTRIB == Currency() ? 0.0 : P.toDouble() / f.QTRIB.toDouble();
    prod.vOutro = f.VOUTRO;
    prod.vFrete = f.VFRETE;
    prod.vSeg = f.VSEG;
    prod.vDesc = f.VDESC;
    prod.cBarra = f.CBARRA;
    prod.cBarraTrib = f.CBARRATRIB;
    prod.cBenef = f.CBENEF;
    if (f.INDESCALA == 1)
        prod.indEscala = TpcnIndEscala::ieRelevante;
    det->infAdProd = f.INFADPROD;
    return P;
}

void icms(Montagem &m, TDetCollectionItem *det, int idItem, int cst, int orig)
{
    TFiscal &f = m.f;
    Acumulados &a = m.a;
    bool &ok = m.ok;
    // The product's fields are wiped here, which is why cst and orig come in as parameters. The
    // same fields, VBC among them, are used again by PIS and COFINS, so each tax must clear and
    // load its own.
    m.recarrega(idItem);
    m.itens.CarregarICMS(f, idItem);
    TICMS &icms = det->imposto.ICMS;
    icms.orig = StrParaOrig(ok, QString::number(orig));
    // The lambdas below each copy one block of the ICMS group and add its amounts to the sums; the
    // switch picks the blocks a code needs. Copying and adding stay together so that a block not
    // written is not counted. With modoLivre, used by CSOSN 900, a mode outside 0 to 3 becomes
    // "none"; otherwise modBC is left alone.
    const auto base = [&](bool modoLivre) {
        if (f.MODBC >= 0 && f.MODBC <= 3)
            icms.modBC = StrToModBC(ok, QString::number(f.MODBC));
        else if (modoLivre)
            icms.modBC = TModBC::mbcNenhum;
        icms.vBC = f.VBC;
        icms.pICMS = f.PICMS;
        icms.vICMS = f.VICMS;
        a.bc += f.VBC;
        a.icms += f.VICMS;
    };
    // An invalid MODBCST is reported with the item's number, but the amounts are still written and
    // summed, so the totals agree with the item even then.
    const auto st = [&] {
        if (f.MODBCST >= 0 && f.MODBCST <= 6)
            icms.modBCST = StrToModBCST(ok, QString::number(f.MODBCST));
        else
            m.problemas << QStringLiteral("Item %1: MODBCST inválido!").arg(det->prod.nItem);
        icms.pMVAST = f.PMVAST;
        icms.pRedBCST = f.PREDBCST;
        icms.vBCST = f.VBCST;
        icms.pICMSST = f.PICMSST;
        icms.vICMSST = f.VICMSST;
        icms.vBCFCPST = f.VBCFCPST;
        icms.pFCPST = f.PFCPST;
        icms.vFCPST = f.VFCPST;
        a.bcst += f.VBCST;
        a.st += f.VICMSST;
        a.fcpst += f.VFCPST;
    };
    // CST 00 passes false and leaves out the FCP base; the other callers pass true and write it.
    const auto fcp = [&](bool comBase) {
        if (comBase)
            icms.vBCFCP = f.VBCFCP;
        icms.pFCP = f.PFCP;
        icms.vFCP = f.VFCP;
        a.fcp += f.VFCP;
    };
    // These amounts were withheld earlier or are informative. The withheld FCP alone goes into a
    // sum, and that sum is not part of vNF, so this block doesn't change the amount due.
    const auto retido = [&] {
        icms.vBCSTRet = f.VBCSTRET;
        icms.pST = f.PST;
        icms.vICMSSubstituto = f.VICMSSUBSTITUTO;
        icms.vICMSSTRet = f.VICMSSTRET;
        icms.vBCFCPSTRet = f.VBCFCPSTRET;
        icms.pFCPSTRet = f.PFCPSTRET;
        icms.vFCPSTRet = f.VFCPSTRET;
        icms.vBCEfet = f.VBCEFET;
        icms.pRedBCEfet = f.PREDBCEFET;
        icms.pICMSEfet = f.PICMSEFET;
        icms.vICMSEfet = f.VICMSEFET;
        a.fcpstret += f.VFCPSTRET;
    };
    const auto desonerado = [&](std::initializer_list<int> motivos) {
        icms.vICMSDeson = f.VICMSDESON;
        // The note's total deducts the relief, so the item says so (indDeduzDeson 1);
        // without the indicator the authority's vNF check finds a different sum.
        if (f.VICMSDESON > Currency())
            icms.indDeduzDeson = TIndicadorEx::tieSim;
        // Each CST group passes the relief reasons it accepts, and the reason is written when the
        // row's code is among them. For CST 30 the list is 6, 7 and 9, so 9 is written while 3
        // leaves motDesICMS unset; the amount is deducted from the note in both cases.
        for (int mot : motivos)
            if (f.MOTDESICMS == mot)
                icms.motDesICMS = StrToMotDesICMS(ok, QString::number(mot));
        a.deson += f.VICMSDESON;
    };
    // The relief on the substitution tax is written on the item without being added to a.deson, so
    // it plays no part in vNF.
    const auto stDesonerado = [&] {
        icms.vICMSSTDeson = f.VICMSSTDESON;
        if (f.MOTDESICMSST == 3 || f.MOTDESICMSST == 9 || f.MOTDESICMSST == 12)
            icms.motDesICMSST = StrToMotDesICMS(ok, QString::number(f.MOTDESICMSST));
    };
    const auto comCST = [&](const char *c) { icms.CST = StrParaCSTICMS(ok, QString::fromLatin1(c)); };
    const auto comCSOSN = [&](int c) { icms.CSOSN = StrParaCSOSN(ok, QString::number(c)); };
    // One number carries both code tables: values below 101 are CST, those from 101 up are CSOSN.
    // A new code needs its case here, placed so that the regime test after the switch still tells
    // the two apart.
    switch (cst) {
    case 0: comCST("00"); base(false); fcp(false); break;
    case 10: comCST("10"); base(false); st(); fcp(true); stDesonerado(); break;
    case 20: comCST("20"); base(false); icms.pRedBC = f.PREDBC; fcp(true); desonerado({3, 9, 12}); break;
    case 30: comCST("30"); st(); desonerado({6, 7, 9}); break;
    // Codes 40, 41 and 50, like CSOSN 102, 103, 300 and 400 below, write the code and the origin
    // alone and add nothing to the sums.
    case 40: comCST("40"); break;
    case 41: comCST("41"); break;
    case 50: comCST("50"); break;
    case 51:
        comCST("51"); base(false); icms.pRedBC = f.PREDBC; icms.vICMSOp = f.VICMSOP; icms.pDif = f.PDIF;
        icms.vICMSDif = f.VICMSDIF; fcp(true); icms.pFCPDif = f.PFCPDIF; icms.vFCPDif = f.VFCPDIF;
        icms.vFCPEfet = f.VFCPEFET;
        break;
    case 60: comCST("60"); retido(); break;
    case 61:
        comCST("61");
        icms.qBCMonoRet = f.QBCMONORET;
        icms.adRemICMSRet = f.ADREMICMSRET;
        icms.vICMSMonoRet = f.VICMSMONORET;
        // Appended to the product text that produto has already stored in det, since the service
        // object was cleared in between. The single-phase amounts shown here are not added to the
        // sums.
        det->infAdProd = det->infAdProd + QStringLiteral("|ICMS monofásico conforme Convênio|ICMS 199/2022.|BC: ")
                         + TQVBase::FormataValor(f.QBCMONORET, 4, false) + QStringLiteral("|Aliq: ")
                         + TQVBase::FormataValor(f.ADREMICMSRET, 4, false)
                         + QStringLiteral("|Valor do ICMS Retido: R$ ")
                         + TQVBase::FormataValor(f.VICMSMONORET, 2, false);
        break;
    case 70:
    case 90:
        comCST(cst == 70 ? "70" : "90"); base(false); icms.pRedBC = f.PREDBC; st(); fcp(true);
        desonerado({3, 9, 12}); stDesonerado();
        break;
    case 101: comCSOSN(101); icms.pCredSN = f.PCREDSN; icms.vCredICMSSN = f.VCREDICMSSN; break;
    case 102: case 103: case 300: case 400: comCSOSN(cst); break;
    case 201: comCSOSN(201); st(); icms.pCredSN = f.PCREDSN; icms.vCredICMSSN = f.VCREDICMSSN; break;
    case 202: case 203: comCSOSN(cst); st(); break;
    case 500: comCSOSN(500); retido(); break;
    case 900:
        comCSOSN(900); base(true); icms.pRedBC = f.PREDBC; st(); icms.pCredSN = f.PCREDSN;
        icms.vCredICMSSN = f.VCREDICMSSN;
        break;
    // An unknown code returns before the regime test, so it is reported once, as unavailable, and
    // not also as belonging to the other regime.
    default: m.problemas << QStringLiteral("Item %1: ICMS não disponivel!").arg(det->prod.nItem); return;
    }
    // The Simples Nacional (CRT 1 and 4) writes CSOSN groups, every other regime CST groups:
    // a code of the other regime has no group the document could carry.
    const TCRTNFe crt = m.nfe.emit.CRT;
    const bool simples = crt == TCRTNFe::crtnSimplesNacional || crt == TCRTNFe::crtnMEI;
    // True when regime and code disagree. A Simples company with CST 00 gives true != false and is
    // listed; with CSOSN 102 it gives true != true and passes. The items are gathered rather than
    // refused at the first, so the user sees the whole list in one message.
    if (simples != (cst >= 101)) {
        const QString produto = QStringLiteral("Item %1 (%2 - %3)")
                                    .arg(det->prod.nItem)
                                    .arg(det->prod.cProd.trimmed(), det->prod.xProd.trimmed());
        const QString codigo = cst >= 101 ? QStringLiteral("CSOSN %1").arg(cst)
                                          : QStringLiteral("CST %1").arg(cst, 2, 10, QLatin1Char('0'));
        m.foraDoRegime << (simples
                               ? QStringLiteral("%1: o produto está com o %2 do ICMS, mas a empresa é do Simples "
                                                "Nacional, que usa CSOSN. Corrija na tributação do produto o CSOSN "
                                                "(por exemplo 102) ou, se a empresa não é do Simples, o regime "
                                                "tributário (CRT) da empresa.")
                                     .arg(produto, codigo)
                               : QStringLiteral("%1: o produto está com o %2, próprio do Simples Nacional, mas a "
                                                "empresa é do regime normal, que usa CST. Corrija na tributação do "
                                                "produto o CST do ICMS (por exemplo 00) ou, se a empresa é do "
                                                "Simples, o regime tributário (CRT) da empresa.")
                                     .arg(produto, codigo));
    }
}

// The destination state's ICMS.
void icmsUFDestino(Montagem &m, TDetCollectionItem *det, int idItem)
{
    TFiscal &f = m.f;
    m.recarrega(idItem);
    m.itens.CarregarICMSInterestadual(f, idItem);
    // Without a positive base the group is left untouched and nothing is summed. The amounts go to
    // their own two totals and are not part of vNF.
    if (f.VBCUFDEST > Currency()) {
        TICMSUFDest &u = det->imposto.ICMSUFDest;
        u.vBCUFDest = f.VBCUFDEST;
        u.vBCFCPUFDest = f.VBCFCPUFDEST;
        u.pFCPUFDest = f.PFCPUFDEST;
        u.pICMSUFDest = f.PICMSUFDEST;
        u.pICMSInter = f.PICMSINTER;
        u.pICMSInterPart = Currency(100);
        u.vFCPUFDest = f.VFCPUFDEST;
        u.vICMSUFDest = f.VICMSUFDEST;
        m.a.fcpUFDest += f.VFCPUFDEST;
        m.a.icmsUFDest += f.VICMSUFDEST;
    }
}

bool cstPISCOFINSValido(int c)
{
    // The gaps are deliberate limits of the test: 0, 10 to 48, 57 to 59, 68, 69 and 76 to 97 are
    // refused. PIS and COFINS share this list, so a change here affects both.
    return (c >= 1 && c <= 9) || (c >= 49 && c <= 56) || (c >= 60 && c <= 67) || (c >= 70 && c <= 75) || c == 98
           || c == 99;
}

void pis(Montagem &m, TDetCollectionItem *det, int idItem)
{
    TFiscal &f = m.f;
    m.recarrega(idItem);
    m.itens.CarregarPIS(f, idItem);
    if (cstPISCOFINSValido(f.PIS))
        det->imposto.PIS.CST = StrParaCSTPIS(m.ok, dois(f.PIS));
    else
        m.problemas << QStringLiteral("Item %1: PIS CST inválido!").arg(det->prod.nItem);
    // The CST is written in the normal PIS group in either case, but for code 5 the amounts go to
    // the substitution group instead. The cofins step splits its amounts the same way.
    if (f.PIS == 5) {
        TPISST &p = det->imposto.PISST;
        p.vBC = f.VBC; p.pPIS = f.PPIS; p.vPIS = f.VPIS; p.qBCProd = f.QBCPROD; p.vAliqProd = f.VALIQPROD;
        if (f.INDSOMAPISST == 0 || f.INDSOMAPISST == 1)
            p.indSomaPISST = StrToIndSomaPISST(m.ok, QString::number(f.INDSOMAPISST));
        else
            m.problemas << QStringLiteral("Item %1: INDSOMAPISST inválido!").arg(det->prod.nItem);
    } else {
        TPIS &p = det->imposto.PIS;
        p.vBC = f.VBC; p.pPIS = f.PPIS; p.vPIS = f.VPIS; p.qBCProd = f.QBCPROD; p.vAliqProd = f.VALIQPROD;
    }
    m.a.pis += f.VPIS;
}

void cofins(Montagem &m, TDetCollectionItem *det, int idItem)
{
    TFiscal &f = m.f;
    m.recarrega(idItem);
    m.itens.CarregarCOFINS(f, idItem);
    if (cstPISCOFINSValido(f.COFINS))
        det->imposto.COFINS.CST = StrParaCSTCOFINS(m.ok, dois(f.COFINS));
    else
        m.problemas << QStringLiteral("Item %1: COFINS CST inválido!").arg(det->prod.nItem);
    if (f.COFINS == 5) {
        TCOFINSST &c = det->imposto.COFINSST;
        c.vBC = f.VBC; c.pCOFINS = f.PCOFINS; c.vCOFINS = f.VCOFINS; c.qBCProd = f.QBCPROD; c.vAliqProd = f.VALIQPROD;
        if (f.INDSOMACOFINSST == 0 || f.INDSOMACOFINSST == 1)
            c.indSomaCOFINSST = StrToIndSomaCOFINSST(m.ok, QString::number(f.INDSOMACOFINSST));
        else
            m.problemas << QStringLiteral("Item %1: INDSOMACOFINSST inválido!").arg(det->prod.nItem);
    } else {
        TCOFINS &c = det->imposto.COFINS;
        c.vBC = f.VBC; c.pCOFINS = f.PCOFINS; c.vCOFINS = f.VCOFINS; c.qBCProd = f.QBCPROD; c.vAliqProd = f.VALIQPROD;
    }
    m.a.cofins += f.VCOFINS;
}

void ipi(Montagem &m, TDetCollectionItem *det, int idItem)
{
    TFiscal &f = m.f;
    m.recarrega(idItem);
    m.itens.CarregarIPI(f, idItem);
    TIPI &ipi = det->imposto.IPI;
    ipi.cEnq = QStringLiteral("999");
    // Codes 0, 50 and 99 carry base, rate and value, and the value enters vNF. The codes of the
    // next branch write the CST without amounts, and any other code is written as 49 without being
    // listed as a problem.
    if (f.IPI_CST == 0 || f.IPI_CST == 50 || f.IPI_CST == 99) {
        ipi.CST = StrToCSTIPI(m.ok, dois(f.IPI_CST));
        ipi.vBC = f.IPI_Base;
        ipi.pIPI = f.IPI_PORCENT;
        ipi.vIPI = f.IPI_Valor;
        m.a.ipi += f.IPI_Valor;
    } else if (f.IPI_CST == 49 || (f.IPI_CST >= 51 && f.IPI_CST <= 55)) {
        ipi.CST = StrToCSTIPI(m.ok, dois(f.IPI_CST));
    } else {
        ipi.CST = StrToCSTIPI(m.ok, QStringLiteral("49"));
    }
}

// One item: the product, then (when it counts in the total) its taxes.
void item(Montagem &m, int idItem, int nItem)
{
    TFiscal &f = m.f;
    Acumulados &a = m.a;
    m.recarrega(idItem);
    m.itens.CarregarItem(f, idItem);
    // Copied now because the tax steps clear the service object; read after that, they would no
    // longer be this item's values.
    const int cst = f.CSOSN_CST, indTot = f.INDTOT, orig = f.ORIG;
    TDetCollectionItem *det = m.nfe.det.New();
    const Currency P = produto(m, det, nItem);

    // Approximate taxes: round2(P x rate / 100).
    const Currency est = r2(P * f.IBPT_EST / Currency(100));
    const Currency fed = r2(P * f.IBPT_FED / Currency(100));
    a.est += est;
    a.fed += fed;

    TProd &prod = det->prod;
    if (indTot == 1) {
        prod.indTot = TIndTot::itSomaTotal;
        a.prod += P;
        a.frete += f.VFRETE;
        a.seg += f.VSEG;
        a.desc += f.VDESC;
        a.outro += f.VOUTRO;
    } else {
        prod.indTot = indTot == 0 ? TIndTot::itNaoSomaTotal : TIndTot::itSomaTotal;
    }
    FiscalGrupos::CombustivelEVeiculo(f, m.itens, prod, m.idNF, idItem, m.problemas);
    // The tax groups are reached by items with indTot 1 alone, the same ones whose product,
    // freight, insurance, discount and other charges were added above.
    if (indTot != 1)
        return;
    icms(m, det, idItem, cst, orig);
    icmsUFDestino(m, det, idItem);
    pis(m, det, idItem);
    cofins(m, det, idItem);
    if (m.modelo == 55)
        ipi(m, det, idItem);
    det->imposto.vTotTrib = m.leiTransp ? fed + est : Currency();
}

void itens(Montagem &m)
{
    // Numbering starts at 1 and follows the order of the loaded ids; this number is also the one
    // shown in the problem messages.
    int nItem = 0;
    for (int idItem : m.itens.itens())
        item(m, idItem, ++nItem);
}

void adicionais(Montagem &m, const QString &infCpl, const QString &infAdFisco)
{
    // The texts come as parameters because the item loop has cleared the header fields. It must
    // run after itens, whose sums of approximate taxes it prints.
    m.nfe.infAdic.infCpl = infCpl;
    if (m.leiTransp)
        m.nfe.infAdic.infCpl += QStringLiteral("|Trib aprox R$ ") + TQVBase::FormataValor(m.a.fed, 2, false)
                                + QStringLiteral(" Federal, R$ ") + TQVBase::FormataValor(m.a.est, 2, false)
                                + QStringLiteral(" Estadual, fonte IBPT/ibpt.org.br");
    m.nfe.infAdic.infAdFisco = infAdFisco;
}

// The payments, with the change and the remainder.
void pagamentos(Montagem &m)
{
    TNFe &nfe = m.nfe;
    Acumulados &a = m.a;
    bool &ok = m.ok;
    // Needs the finished item sums, so the payments can't be built before itens. The change and
    // the remainder are both measured against this value.
    const Currency vNF = a.vNF();
    TMemDataset lista;
    m.recarrega();
    m.f.ListarPagamentos(lista);
    int ultimoTPag = 0;
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TpagCollectionItem *pag = nfe.pag.New();
        // Cash is the starting form; a TPAG outside the list below keeps it, and its amount still
        // counts as paid.
        pag->tPag = TFormaPagamento::pagDinheiro;
        const Currency v = lista.campo(QStringLiteral("VPAG")).asCurrency();
        pag->vPag = v;
        a.pagamentos += v;
        pag->cAut = lista.campo(QStringLiteral("CAUT")).asString();
        const int tpag = lista.campo(QStringLiteral("TPAG")).asInteger();
        ultimoTPag = tpag;
        static const QList<int> formas{1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90, 99};
        if (formas.contains(tpag)) {
            pag->tPag = StrToFormaPagamento(ok, dois(tpag));
            if (tpag == 3 || tpag == 4 || tpag == 15 || tpag == 17)
                pag->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
            if (tpag == 99)
                pag->xPag = pag->cAut;
        }
        const int tband = lista.campo(QStringLiteral("TBAND")).asInteger();
        if ((tband >= 1 && tband <= 27) || tband == 99)
            pag->tBand = StrToBandeiraCartao(ok, dois(tband));
    }
    // At most one of the two steps applies. For a note of 100, payments of 120 give 20 of change;
    // payments of 60 add an entry of form 05 with the remaining 40, and the sum becomes 100. With
    // no payment rows the whole value goes to that entry. If the last row has code 90, no
    // remainder is added.
    nfe.pag.vTroco = a.pagamentos > vNF ? r2(a.pagamentos - vNF) : Currency();
    if (a.pagamentos < vNF && ultimoTPag != 90) {
        TpagCollectionItem *pag = nfe.pag.New();
        pag->tPag = StrToFormaPagamento(ok, QStringLiteral("05"));
        pag->vPag = r2(vNF - a.pagamentos);
        a.pagamentos += pag->vPag;
        static const QList<int> cartoes{3, 4, 10, 11, 12, 13, 15, 17, 18};
        if (cartoes.contains(ultimoTPag))
            pag->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    }
}

void cobranca(Montagem &m)
{
    TMemDataset dups;
    // Relies on the note id that pagamentos left in the service object, as nothing is reloaded
    // here.
    m.f.ListarDuplicatas(dups);
    for (dups.primeiro(); !dups.eof(); dups.proximo()) {
        TDupCollectionItem *d = m.nfe.cobr.dup.New();
        d->nDup = dups.campo(QStringLiteral("NDUP")).asString();
        d->dVenc = QDateTime(dups.campo(QStringLiteral("DVENC")).asDate(), QTime(0, 0));
        d->vDup = dups.campo(QStringLiteral("VDUP")).asCurrency();
        m.a.duplicatas += d->vDup;
    }
    // The invoice header is written when the instalments add up to more than zero, and its net
    // value is their sum, not the products less the discount.
    if (m.a.duplicatas > Currency()) {
        m.nfe.cobr.fat.nFat = QStringLiteral("01");
        m.nfe.cobr.fat.vOrig = m.a.prod;
        m.nfe.cobr.fat.vDesc = m.a.desc;
        m.nfe.cobr.fat.vLiq = m.a.duplicatas;
    }
}

// What the item groups wrote, nothing more.
void totais(Montagem &m)
{
    // Must run after the item loop. vNF comes from the same formula the payments were measured
    // against, so the two agree.
    const Acumulados &a = m.a;
    TICMSTot &t = m.nfe.total.ICMSTot;
    t.vBC = a.bc;
    t.vICMS = a.icms;
    t.vICMSDeson = a.deson;
    t.vFCP = a.fcp;
    t.vBCST = a.bcst;
    t.vST = a.st;
    t.vFCPST = a.fcpst;
    t.vFCPSTRet = a.fcpstret;
    t.vProd = a.prod;
    t.vFrete = a.frete;
    t.vSeg = a.seg;
    t.vDesc = a.desc;
    t.vOutro = a.outro;
    t.vIPI = a.ipi;
    t.vPIS = a.pis;
    t.vCOFINS = a.cofins;
    t.vNF = a.vNF();
    t.vFCPUFDest = a.fcpUFDest;
    t.vICMSUFDest = a.icmsUFDest;
    t.vTotTrib = m.leiTransp ? a.fed + a.est : Currency();
}

// The totals stored on the NF row.
void salvaTotais(Montagem &m)
{
    TFiscal &f = m.f;
    const Acumulados &a = m.a;
    // The reload has to come before the assignments, since clearing the object afterwards could
    // wipe the totals about to be saved; it also sets the id that the UPDATE uses.
    m.recarrega();
    f.TotalVPROD = a.prod;
    f.TotalVDESC = a.desc;
    f.TotalVSEG = a.seg;
    f.TotalVFRETE = a.frete;
    f.TotalVOUTRO = a.outro;
    f.TotalVST = a.st;
    f.TotalNF = a.vNF();
    f.TotalVBC = a.bc;
    f.TotalVICMS = a.icms;
    f.TotalVBC_ST = a.bcst;
    f.TotalVICMS_ST = a.st;
    f.TotalVPIS = a.pis;
    f.TotalVCOFINS = a.cofins;
    f.TotalVIPI = a.ipi;
    f.SalvarTotais();
}

// Before signing without a certificate: a file that is missing is told as not
// found, with its path (TFiscal::ExigirCertificadoA1), and a certificate never
// given is told as such, naming the setting.
void exigeCertificado(TConfig &cfg)
{
    // Reached when ConfigurarNFe reports no certificate. It turns the two settings, file or
    // installed certificate, into a clear message; if the setting is filled in and the file check
    // passes, it returns and signing is still attempted.
    if (cfg.NF_CertA1()) {
        if (cfg.NF_LocalCertA1().trimmed().isEmpty())
            throw EQVErro(QStringLiteral("Certificado digital não informado: indique o arquivo do certificado A1 "
                                         "nas configurações fiscais."));
        TFiscal::ExigirCertificadoA1(cfg);
    } else if (cfg.Cert_Serial_Windows().trimmed().isEmpty()) {
        throw EQVErro(QStringLiteral("Certificado digital não informado: escolha um certificado instalado "
                                     "nas configurações fiscais."));
    }
}

} // namespace


void TFiscal::SalvarTotais()
{
    // Writes the whole set of totals in one statement on the row ID_NF. A total the caller has not
    // assigned is written as the object holds it, so set them before calling.
    dm().Comando(QStringLiteral("UPDATE NF SET VPROD = :VPROD, VDESC = :VDESC, VSEG = :VSEG, VFRETE = :VFRETE, VOUTRO = "
                           ":VOUTRO, VST = :VST, VNF = :VNF, VBC = :VBC, VICMS = :VICMS, VBC_ST = :VBC_ST, VICMS_ST = "
                           ":VICMS_ST, VPIS = :VPIS, VCOFINS = :VCOFINS, VPIS_ST = :VPIS_ST, VCOFINS_ST = :VCOFINS_ST, "
                           "VIPI = :VIPI WHERE ID = :ID"),
            {{"VPROD", TotalVPROD}, {"VDESC", TotalVDESC}, {"VSEG", TotalVSEG}, {"VFRETE", TotalVFRETE},
             {"VOUTRO", TotalVOUTRO}, {"VST", TotalVST}, {"VNF", TotalNF}, {"VBC", TotalVBC}, {"VICMS", TotalVICMS},
             {"VBC_ST", TotalVBC_ST}, {"VICMS_ST", TotalVICMS_ST}, {"VPIS", TotalVPIS}, {"VCOFINS", TotalVCOFINS},
             {"VPIS_ST", TotalVPIS_ST}, {"VCOFINS_ST", TotalVCOFINS_ST}, {"VIPI", TotalVIPI}, {"ID", ID_NF}},
            QStringLiteral("Erro ao salvar totais da nota fiscal!\r"));
}

void TFiscal::GerarNFe(TZIDeNFe &componente, bool validar, QString *avisos)
{
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    // Saved because LimparCampos wipes the object; the id is the one input that says which row to
    // build from.
    const int idNF = ID_NF;
    LimparCampos();
    ID_NF = idNF;
    CarregarCabecalho();

    // These header values are copied before the item loop reuses the object. Reading them from the
    // members further down would give cleared or item-level data.
    const int idCliente = ID_Cliente, modelo = Modelo;
    const QString infCpl = INFCPL, infAdFisco = INFADFISCO;
    const bool pedirDocumento = PedirDocumento;
    const bool contingencia = cfg.NF_Contigencia();

    TNFe &nfe = componente.NotasFiscais().Add()->NFe();
    nfe.infNFe.versao = 4.00;
    // Every item group is read once for the whole note.
    ItensDaNota itensDaNota(dm(), idNF);
    // Filled by position: the last two braces are the sums and the problem list, and ok and
    // foraDoRegime take their defaults. A field inserted in the middle of Montagem shifts these
    // values. The transparency switch is copied here, so later clearing doesn't affect it.
    Montagem m{*this, cfg, nfe, itensDaNota, idNF, modelo, LEI_TRANSP_FISCAL, {}, {}};
    ConfiguracaoDFe::PreencheRespTec(cfg, nfe.infRespTec);
    identificacao(m, Agora(), contingencia);
    emitente(m);
    destinatario(m, idCliente, pedirDocumento);
    itens(m);
    // Tested after all the items, so the message names each mismatch, and before salvaTotais, so a
    // refused note doesn't get its stored totals rewritten.
    if (!m.foraDoRegime.isEmpty())
        throw EQVErro(QStringLiteral("A nota não pode ser gerada: o código do ICMS não é do regime tributário da "
                                     "empresa.\n")
                      + m.foraDoRegime.join(QLatin1Char('\n')));
    adicionais(m, infCpl, infAdFisco);
    FiscalGrupos::Transporte(*this, nfe, idNF);
    pagamentos(m);
    if (modelo == 55)
        cobranca(m);
    totais(m);
    salvaTotais(m);
    // The invalid codes found on the way, all in one message.
    const QString cabecalho = QStringLiteral("Códigos inválidos na nota fiscal:\n");
    // A caller that passes avisos receives the text and decides what to do with it; otherwise the
    // list is shown here. Either way the build goes on to signing.
    if (avisos)
        *avisos = m.problemas.Texto(cabecalho);
    else
        m.problemas.Mostra(cabecalho);

    // The reload in salvaTotais cleared the model, and it must be set again before the component
    // is configured.
    Modelo = modelo;
    // Without a certificate the signature cannot be made: a missing file is told
    // as not found, with the path looked at, and one never given as such.
    if (!ConfigurarNFe(componente))
        exigeCertificado(config());
    // The moments of the document held in the offset the writer writes them in, the
    // instant kept: the key, the XML and a printout made from the model (the receipt at
    // the sale, the DANFE after a send) tell the same date and clock, whatever zone the
    // machine's clock runs in.
    MomentosNoFuso(nfe.ide.cUF, componente.Configuracoes().WebServices().TimeZoneConf(),
                   {&nfe.ide.dhEmi, &nfe.ide.dhSaiEnt, &nfe.ide.dhCont});
    componente.NotasFiscais().Assinar();
    if (validar)
        componente.NotasFiscais().Validar();
    // The object goes back to the caller with just the note id set; header fields or totals needed
    // after this call must be loaded again. If an exception leaves the method earlier, this
    // cleaning does not happen.
    LimparCampos();
    ID_NF = idNF;
}
