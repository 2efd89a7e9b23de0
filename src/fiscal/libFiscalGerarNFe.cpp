// The NF-e/NFC-e document built from the NF rows.
#include "fiscal/libFiscal.h"

#include "FiscalGrupos.h"
#include "FiscalInterno.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeConversaoEventoNFe.h"
#include "masterdata/libClientes.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/model/ZIDeConversaoNFe.h"

using namespace FiscalInterno;

namespace {

Currency r2(Currency v) { return TQVBase::Arredonda(2, v); }
QString dois(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The document's totals, summed from exactly what each item group writes.
struct Acumulados {
    Currency prod, frete, seg, desc, outro, bc, icms, bcst, st, fcp, fcpst, fcpstret, deson, pis, cofins, ipi,
        fcpUFDest, icmsUFDest, fed, est, pagamentos, duplicatas;
    // The layout's rule for the note's total.
    Currency vNF() const { return prod - desc - deson + st + fcpst + frete + seg + outro + ipi; }
};

} // namespace

void TFiscal::SalvarTotais()
{
    executa(dm(),
            QStringLiteral("UPDATE NF SET VPROD = :VPROD, VDESC = :VDESC, VSEG = :VSEG, VFRETE = :VFRETE, VOUTRO = "
                           ":VOUTRO, VST = :VST, VNF = :VNF, VBC = :VBC, VICMS = :VICMS, VBC_ST = :VBC_ST, VICMS_ST = "
                           ":VICMS_ST, VPIS = :VPIS, VCOFINS = :VCOFINS, VPIS_ST = :VPIS_ST, VCOFINS_ST = :VCOFINS_ST, "
                           "VIPI = :VIPI WHERE ID = :ID"),
            {{"VPROD", TotalVPROD}, {"VDESC", TotalVDESC}, {"VSEG", TotalVSEG}, {"VFRETE", TotalVFRETE},
             {"VOUTRO", TotalVOUTRO}, {"VST", TotalVST}, {"VNF", TotalNF}, {"VBC", TotalVBC}, {"VICMS", TotalVICMS},
             {"VBC_ST", TotalVBC_ST}, {"VICMS_ST", TotalVICMS_ST}, {"VPIS", TotalVPIS}, {"VCOFINS", TotalVCOFINS},
             {"VPIS_ST", TotalVPIS_ST}, {"VCOFINS_ST", TotalVCOFINS_ST}, {"VIPI", TotalVIPI}, {"ID", ID_NF}},
            QStringLiteral("Erro ao salvar totais da nota fiscal!\r"));
}

void TFiscal::GerarNFe(TZIDeNFe &componente, bool validar)
{
    TConfig &cfg = config();
    const int idNF = ID_NF;
    LimparCampos();
    ID_NF = idNF;
    CarregarCabecalho();

    const int idCliente = ID_Cliente, modelo = Modelo;
    const QString infCpl = INFCPL, infAdFisco = INFADFISCO;
    const bool leiTransp = LEI_TRANSP_FISCAL;
    const bool pedirDocumento = PedirDocumento;
    const bool contingencia = cfg.NF_Contigencia();
    Acumulados a;
    bool ok = false;

    TNFe &nfe = componente.NotasFiscais().Add()->NFe();
    nfe.infNFe.versao = 4.00;

    // Responsible technician: the supplier's data as configured; the code and its id
    // are put by the component's configuration.
    nfe.infRespTec.CNPJ = cfg.LeConfig(QStringLiteral("NF_RESPTEC_CNPJ")).trimmed();
    nfe.infRespTec.xContato = cfg.LeConfig(QStringLiteral("NF_RESPTEC_CONTATO")).trimmed();
    nfe.infRespTec.email = cfg.LeConfig(QStringLiteral("NF_RESPTEC_EMAIL")).trimmed();
    nfe.infRespTec.fone = cfg.LeConfig(QStringLiteral("NF_RESPTEC_FONE")).trimmed();

    // Identification
    const QDateTime agora = Agora();
    TIde &ide = nfe.ide;
    ide.natOp = modelo == 65 ? QStringLiteral("VENDA PARA CONSUMIDOR FINAL") : NATOP;
    ide.mod = modelo;
    ide.serie = SERIE;
    ide.nNF = NNF;
    ide.cNF = CodigoNumerico(ID_NF);
    ide.dhEmi = agora;
    if (INDFINAL == 0 || INDFINAL == 1)
        ide.indFinal = StrToIndFinal(ok, QString::number(INDFINAL));
    if (IDDEST >= 1 && IDDEST <= 3)
        ide.idDest = StrToIdDest(ok, QString::number(IDDEST));
    else
        TQVBase::Aviso(QStringLiteral("IDDEST inválida!"));
    ide.tpNF = TPNF == 0 ? TTipoNFe::tnEntrada : TTipoNFe::tnSaida;
    const QDateTime saida(DATA_SAI_ENT, HORA_SAI_ENT.isValid() ? HORA_SAI_ENT : QTime(0, 0));
    ide.dhSaiEnt = DATA_SAI_ENT.isValid() && saida > agora ? saida : agora;
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    if (contingencia) {
        ide.xJust = QStringLiteral("Contigência por motivo de indisponibilidade no serviço da SEFAZ-%1")
                        .arg(cfg.UFEmissor().trimmed().toUpper());
        ide.dhCont = agora;
        if (modelo == 55 && cfg.NFServidorOffLine() == 0)
            ide.tpEmis = TZIDeTipoEmissao::teSVCRS;
        else if (modelo == 55 && cfg.NFServidorOffLine() == 1)
            ide.tpEmis = TZIDeTipoEmissao::teSVCAN;
        else if (modelo == 65)
            ide.tpEmis = TZIDeTipoEmissao::teOffLine;
    }
    ide.tpAmb = cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao : TZIDeTipoAmbiente::taHomologacao;
    ide.verProc = QStringLiteral("Trovex 1.0");
    ide.cUF = cfg.CodUFEmissor();
    ide.cMunFG = cfg.CodMunEmissor();
    if (FINNFE >= 1 && FINNFE <= 4)
        ide.finNFe = StrToFinalidadeNFe(ok, QString::number(FINNFE));
    else
        TQVBase::Aviso(QStringLiteral("FINNFE inválido!"));
    ide.tpImp = modelo == 55 ? TZIDeTipoImpressao::tiRetrato : TZIDeTipoImpressao::tiNFCe;
    if ((INDPRESS >= 0 && INDPRESS <= 5) || INDPRESS == 9)
        ide.indPres = StrToIndPres(ok, QString::number(INDPRESS));
    else
        TQVBase::Aviso(QStringLiteral("INDPRESS inválido!"));
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    if (modelo == 55) {
        if (INDINTERMED == 0 || INDINTERMED == 1) {
            ide.indIntermed = StrToIndIntermed(ok, QString::number(INDINTERMED));
            if (INDINTERMED == 1) {
                nfe.infIntermed.CNPJ = CNPJ_INTERMED();
                nfe.infIntermed.idCadIntTran = IDCADINTTRAN;
            }
        } else {
            TQVBase::Aviso(QStringLiteral("INDINTERMED inválido!"));
        }
        FiscalGrupos::ReferenciasELocais(*this, nfe, idNF);
    }

    // Issuer: every address field from the issuer's settings, its state included.
    TEmit &emit = nfe.emit;
    emit.CNPJCPF = cfg.CNPJEmissor();
    emit.IE = cfg.IE_Emissor();
    emit.xNome = cfg.RazaoEmissor();
    emit.xFant = cfg.FantasiaEmissor();
    emit.enderEmit.fone = cfg.FoneEmissor();
    emit.enderEmit.CEP = cfg.CEP_Emissor();
    emit.enderEmit.xLgr = cfg.LogradouroEmissor();
    emit.enderEmit.nro = cfg.NumeroEmissor();
    emit.enderEmit.xCpl = cfg.ComplementoEmissor();
    emit.enderEmit.xBairro = cfg.BairroEmissor();
    emit.enderEmit.cMun = cfg.CodMunEmissor();
    emit.enderEmit.xMun = cfg.MunicipioEmissor();
    emit.enderEmit.UF = cfg.UFEmissor().trimmed().toUpper();
    if (cfg.CRT_Emissor() < 1 || cfg.CRT_Emissor() > 3)
        throw EQVErro(QStringLiteral("CRT do Emissor inválido para emissão fiscal!"));
    emit.CRT = StrToCRT(ok, QString::number(cfg.CRT_Emissor()));

    // Recipient
    TCliente cliente;
    cliente.setID(idCliente);
    cliente.Carrega();
    TDest &dest = nfe.dest;
    dest.CNPJCPF = !cliente.CNPJ().trimmed().isEmpty() ? cliente.CNPJ().trimmed() : cliente.CPF().trimmed();
    dest.xNome = cliente.Razao();
    if (dest.CNPJCPF.isEmpty() && pedirDocumento)
        FiscalGrupos::PedirDestinatario(dest, cliente.Razao());
    if (cliente.IndIEDest() == 1 || cliente.IndIEDest() == 2 || cliente.IndIEDest() == 9)
        dest.indIEDest = StrParaIndIEDest(ok, QString::number(cliente.IndIEDest()));
    else
        TQVBase::Aviso(QStringLiteral("indIEDest inválido!"));
    if (modelo == 55) {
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

    // Items
    TMemDataset itens;
    ListarItens(itens);
    int nItem = 0;
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        const int idItem = itens.campo(QStringLiteral("ID")).asInteger();
        LimparCampos();
        ID_NF = idNF;
        ID_Item = idItem;
        CarregarItem();
        const int cst = CSOSN_CST, indTot = INDTOT, orig = ORIG;
        TDetCollectionItem *det = nfe.det.New();
        TProd &prod = det->prod;
        prod.nItem = ++nItem;
        prod.cProd = CPROD;
        prod.cEAN = CEAN;
        prod.xProd = XPROD;
        prod.NCM = NCM;
        prod.CEST = CEST;
        prod.SetCFOP(CFOP);
        prod.uCom = UCOM;
        prod.qCom = QCOM;
        prod.vUnCom = VUNCOM.toDouble();
        const Currency P = r2(VUNCOM * QCOM);
        prod.vProd = P;
        prod.cEANTrib = CEANTRIB;
        prod.uTrib = UTRIB;
        prod.qTrib = QTRIB;
        prod.vUnTrib = QTRIB == Currency() ? 0.0 : P.toDouble() / QTRIB.toDouble();
        prod.vOutro = VOUTRO;
        prod.vFrete = VFRETE;
        prod.vSeg = VSEG;
        prod.vDesc = VDESC;
        prod.cBarra = CBARRA;
        prod.cBarraTrib = CBARRATRIB;
        prod.cBenef = CBENEF;
        if (INDESCALA == 1)
            prod.indEscala = TpcnIndEscala::ieRelevante;
        det->infAdProd = INFADPROD;

        // Approximate taxes: round2(P x rate / 100).
        const Currency est = r2(P * IBPT_EST / Currency(100));
        const Currency fed = r2(P * IBPT_FED / Currency(100));
        a.est += est;
        a.fed += fed;

        if (indTot == 1) {
            prod.indTot = TIndTot::itSomaTotal;
            a.prod += P;
            a.frete += VFRETE;
            a.seg += VSEG;
            a.desc += VDESC;
            a.outro += VOUTRO;
        } else {
            prod.indTot = indTot == 0 ? TIndTot::itNaoSomaTotal : TIndTot::itSomaTotal;
        }
        FiscalGrupos::CombustivelEVeiculo(*this, prod, idNF, idItem);
        if (indTot != 1)
            continue;

        // ICMS
        LimparCampos();
        ID_NF = idNF;
        ID_Item = idItem;
        CarregarICMS();
        TICMS &icms = det->imposto.ICMS;
        icms.orig = StrParaOrig(ok, QString::number(orig));
        const auto base = [&](bool modoLivre) {
            if (MODBC >= 0 && MODBC <= 3)
                icms.modBC = StrToModBC(ok, QString::number(MODBC));
            else if (modoLivre)
                icms.modBC = TModBC::mbcNenhum;
            icms.vBC = VBC;
            icms.pICMS = PICMS;
            icms.vICMS = VICMS;
            a.bc += VBC;
            a.icms += VICMS;
        };
        const auto st = [&] {
            if (MODBCST >= 0 && MODBCST <= 6)
                icms.modBCST = StrToModBCST(ok, QString::number(MODBCST));
            else
                TQVBase::Aviso(QStringLiteral("MODBCST inválido!"));
            icms.pMVAST = PMVAST;
            icms.pRedBCST = PREDBCST;
            icms.vBCST = VBCST;
            icms.pICMSST = PICMSST;
            icms.vICMSST = VICMSST;
            icms.vBCFCPST = VBCFCPST;
            icms.pFCPST = PFCPST;
            icms.vFCPST = VFCPST;
            a.bcst += VBCST;
            a.st += VICMSST;
            a.fcpst += VFCPST;
        };
        const auto fcp = [&](bool comBase) {
            if (comBase)
                icms.vBCFCP = VBCFCP;
            icms.pFCP = PFCP;
            icms.vFCP = VFCP;
            a.fcp += VFCP;
        };
        const auto retido = [&] {
            icms.vBCSTRet = VBCSTRET;
            icms.pST = PST;
            icms.vICMSSubstituto = VICMSSUBSTITUTO;
            icms.vICMSSTRet = VICMSSTRET;
            icms.vBCFCPSTRet = VBCFCPSTRET;
            icms.pFCPSTRet = PFCPSTRET;
            icms.vFCPSTRet = VFCPSTRET;
            icms.vBCEfet = VBCEFET;
            icms.pRedBCEfet = PREDBCEFET;
            icms.pICMSEfet = PICMSEFET;
            icms.vICMSEfet = VICMSEFET;
            a.fcpstret += VFCPSTRET;
        };
        const auto desonerado = [&](std::initializer_list<int> motivos) {
            icms.vICMSDeson = VICMSDESON;
            // The note's total deducts the relief, so the item says so (indDeduzDeson 1);
            // without the indicator the authority's vNF check finds a different sum.
            if (VICMSDESON > Currency())
                icms.indDeduzDeson = TIndicadorEx::tieSim;
            for (int m : motivos)
                if (MOTDESICMS == m)
                    icms.motDesICMS = StrToMotDesICMS(ok, QString::number(m));
            a.deson += VICMSDESON;
        };
        const auto stDesonerado = [&] {
            icms.vICMSSTDeson = VICMSSTDESON;
            if (MOTDESICMSST == 3 || MOTDESICMSST == 9 || MOTDESICMSST == 12)
                icms.motDesICMSST = StrToMotDesICMS(ok, QString::number(MOTDESICMSST));
        };
        const auto comCST = [&](const char *c) { icms.CST = StrParaCSTICMS(ok, QString::fromLatin1(c)); };
        const auto comCSOSN = [&](int c) { icms.CSOSN = StrParaCSOSN(ok, QString::number(c)); };
        switch (cst) {
        case 0: comCST("00"); base(false); fcp(false); break;
        case 10: comCST("10"); base(false); st(); fcp(true); stDesonerado(); break;
        case 20: comCST("20"); base(false); icms.pRedBC = PREDBC; fcp(true); desonerado({3, 9, 12}); break;
        case 30: comCST("30"); st(); desonerado({6, 7, 9}); break;
        case 40: comCST("40"); break;
        case 41: comCST("41"); break;
        case 50: comCST("50"); break;
        case 51:
            comCST("51"); base(false); icms.pRedBC = PREDBC; icms.vICMSOp = VICMSOP; icms.pDif = PDIF;
            icms.vICMSDif = VICMSDIF; fcp(true); icms.pFCPDif = PFCPDIF; icms.vFCPDif = VFCPDIF;
            icms.vFCPEfet = VFCPEFET;
            break;
        case 60: comCST("60"); retido(); break;
        case 61:
            comCST("61");
            icms.qBCMonoRet = QBCMONORET;
            icms.adRemICMSRet = ADREMICMSRET;
            icms.vICMSMonoRet = VICMSMONORET;
            det->infAdProd = det->infAdProd + QStringLiteral("|ICMS monofásico conforme Convênio|ICMS 199/2022.|BC: ")
                             + TQVBase::FormataValor(QBCMONORET, 4, false) + QStringLiteral("|Aliq: ")
                             + TQVBase::FormataValor(ADREMICMSRET, 4, false)
                             + QStringLiteral("|Valor do ICMS Retido: R$ ")
                             + TQVBase::FormataValor(VICMSMONORET, 2, false);
            break;
        case 70:
        case 90:
            comCST(cst == 70 ? "70" : "90"); base(false); icms.pRedBC = PREDBC; st(); fcp(true);
            desonerado({3, 9, 12}); stDesonerado();
            break;
        case 101: comCSOSN(101); icms.pCredSN = PCREDSN; icms.vCredICMSSN = VCREDICMSSN; break;
        case 102: case 103: case 300: case 400: comCSOSN(cst); break;
        case 201: comCSOSN(201); st(); icms.pCredSN = PCREDSN; icms.vCredICMSSN = VCREDICMSSN; break;
        case 202: case 203: comCSOSN(cst); st(); break;
        case 500: comCSOSN(500); retido(); break;
        case 900:
            comCSOSN(900); base(true); icms.pRedBC = PREDBC; st(); icms.pCredSN = PCREDSN;
            icms.vCredICMSSN = VCREDICMSSN;
            break;
        default: TQVBase::Aviso(QStringLiteral("ICMS não disponivel!")); break;
        }

        // Destination state's ICMS
        LimparCampos();
        ID_NF = idNF;
        ID_Item = idItem;
        CarregarICMSInterestadual();
        if (VBCUFDEST > Currency()) {
            TICMSUFDest &u = det->imposto.ICMSUFDest;
            u.vBCUFDest = VBCUFDEST;
            u.vBCFCPUFDest = VBCFCPUFDEST;
            u.pFCPUFDest = PFCPUFDEST;
            u.pICMSUFDest = PICMSUFDEST;
            u.pICMSInter = PICMSINTER;
            u.pICMSInterPart = Currency(100);
            u.vFCPUFDest = VFCPUFDEST;
            u.vICMSUFDest = VICMSUFDEST;
            a.fcpUFDest += VFCPUFDEST;
            a.icmsUFDest += VICMSUFDEST;
        }

        // PIS and COFINS
        const auto cstValido = [](int c) {
            return (c >= 1 && c <= 9) || (c >= 49 && c <= 56) || (c >= 60 && c <= 67) || (c >= 70 && c <= 75)
                   || c == 98 || c == 99;
        };
        LimparCampos();
        ID_NF = idNF;
        ID_Item = idItem;
        CarregarPIS();
        if (cstValido(PIS))
            det->imposto.PIS.CST = StrParaCSTPIS(ok, dois(PIS));
        else
            TQVBase::Aviso(QStringLiteral("PIS CST inválido!"));
        if (PIS == 5) {
            TPISST &p = det->imposto.PISST;
            p.vBC = VBC; p.pPIS = PPIS; p.vPIS = VPIS; p.qBCProd = QBCPROD; p.vAliqProd = VALIQPROD;
            if (INDSOMAPISST == 0 || INDSOMAPISST == 1)
                p.indSomaPISST = StrToIndSomaPISST(ok, QString::number(INDSOMAPISST));
            else
                TQVBase::Aviso(QStringLiteral("INDSOMAPISST inválido!"));
        } else {
            TPIS &p = det->imposto.PIS;
            p.vBC = VBC; p.pPIS = PPIS; p.vPIS = VPIS; p.qBCProd = QBCPROD; p.vAliqProd = VALIQPROD;
        }
        a.pis += VPIS;

        LimparCampos();
        ID_NF = idNF;
        ID_Item = idItem;
        CarregarCOFINS();
        if (cstValido(COFINS))
            det->imposto.COFINS.CST = StrParaCSTCOFINS(ok, dois(COFINS));
        else
            TQVBase::Aviso(QStringLiteral("COFINS CST inválido!"));
        if (COFINS == 5) {
            TCOFINSST &c = det->imposto.COFINSST;
            c.vBC = VBC; c.pCOFINS = PCOFINS; c.vCOFINS = VCOFINS; c.qBCProd = QBCPROD; c.vAliqProd = VALIQPROD;
            if (INDSOMACOFINSST == 0 || INDSOMACOFINSST == 1)
                c.indSomaCOFINSST = StrToIndSomaCOFINSST(ok, QString::number(INDSOMACOFINSST));
            else
                TQVBase::Aviso(QStringLiteral("INDSOMACOFINSST inválido!"));
        } else {
            TCOFINS &c = det->imposto.COFINS;
            c.vBC = VBC; c.pCOFINS = PCOFINS; c.vCOFINS = VCOFINS; c.qBCProd = QBCPROD; c.vAliqProd = VALIQPROD;
        }
        a.cofins += VCOFINS;

        // IPI
        if (modelo == 55) {
            LimparCampos();
            ID_NF = idNF;
            ID_Item = idItem;
            CarregarIPI();
            TIPI &ipi = det->imposto.IPI;
            ipi.cEnq = QStringLiteral("999");
            if (IPI_CST == 0 || IPI_CST == 50 || IPI_CST == 99) {
                ipi.CST = StrToCSTIPI(ok, dois(IPI_CST));
                ipi.vBC = IPI_Base;
                ipi.pIPI = IPI_PORCENT;
                ipi.vIPI = IPI_Valor;
                a.ipi += IPI_Valor;
            } else if (IPI_CST == 49 || (IPI_CST >= 51 && IPI_CST <= 55)) {
                ipi.CST = StrToCSTIPI(ok, dois(IPI_CST));
            } else {
                ipi.CST = StrToCSTIPI(ok, QStringLiteral("49"));
            }
        }
        det->imposto.vTotTrib = leiTransp ? fed + est : Currency();
    }

    // Additional information
    nfe.infAdic.infCpl = infCpl;
    if (leiTransp)
        nfe.infAdic.infCpl += QStringLiteral("|Trib aprox R$ ") + TQVBase::FormataValor(a.fed, 2, false)
                              + QStringLiteral(" Federal, R$ ") + TQVBase::FormataValor(a.est, 2, false)
                              + QStringLiteral(" Estadual, fonte IBPT/ibpt.org.br");
    nfe.infAdic.infAdFisco = infAdFisco;

    // Transport
    FiscalGrupos::Transporte(*this, nfe, idNF);

    // Payments, with the change and the remainder
    const Currency vNF = a.vNF();
    TMemDataset pagamentos;
    LimparCampos();
    ID_NF = idNF;
    ListarPagamentos(pagamentos);
    int ultimoTPag = 0;
    for (pagamentos.primeiro(); !pagamentos.eof(); pagamentos.proximo()) {
        TpagCollectionItem *pag = nfe.pag.New();
        pag->tPag = TFormaPagamento::pagDinheiro;
        const Currency v = pagamentos.campo(QStringLiteral("VPAG")).asCurrency();
        pag->vPag = v;
        a.pagamentos += v;
        pag->cAut = pagamentos.campo(QStringLiteral("CAUT")).asString();
        const int tpag = pagamentos.campo(QStringLiteral("TPAG")).asInteger();
        ultimoTPag = tpag;
        static const QList<int> formas{1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90, 99};
        if (formas.contains(tpag)) {
            pag->tPag = StrToFormaPagamento(ok, dois(tpag));
            if (tpag == 3 || tpag == 4 || tpag == 15 || tpag == 17)
                pag->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
            if (tpag == 99)
                pag->xPag = pag->cAut;
        }
        const int tband = pagamentos.campo(QStringLiteral("TBAND")).asInteger();
        if ((tband >= 1 && tband <= 27) || tband == 99)
            pag->tBand = StrToBandeiraCartao(ok, dois(tband));
    }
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

    // Billing
    if (modelo == 55) {
        TMemDataset dups;
        ListarDuplicatas(dups);
        for (dups.primeiro(); !dups.eof(); dups.proximo()) {
            TDupCollectionItem *d = nfe.cobr.dup.New();
            d->nDup = dups.campo(QStringLiteral("NDUP")).asString();
            d->dVenc = QDateTime(dups.campo(QStringLiteral("DVENC")).asDate(), QTime(0, 0));
            d->vDup = dups.campo(QStringLiteral("VDUP")).asCurrency();
            a.duplicatas += d->vDup;
        }
        if (a.duplicatas > Currency()) {
            nfe.cobr.fat.nFat = QStringLiteral("01");
            nfe.cobr.fat.vOrig = a.prod;
            nfe.cobr.fat.vDesc = a.desc;
            nfe.cobr.fat.vLiq = a.duplicatas;
        }
    }

    // Totals: what the item groups wrote, nothing more.
    TICMSTot &t = nfe.total.ICMSTot;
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
    t.vNF = vNF;
    t.vFCPUFDest = a.fcpUFDest;
    t.vICMSUFDest = a.icmsUFDest;
    t.vTotTrib = leiTransp ? a.fed + a.est : Currency();

    // Totals stored on the NF row
    LimparCampos();
    ID_NF = idNF;
    TotalVPROD = a.prod;
    TotalVDESC = a.desc;
    TotalVSEG = a.seg;
    TotalVFRETE = a.frete;
    TotalVOUTRO = a.outro;
    TotalVST = a.st;
    TotalNF = vNF;
    TotalVBC = a.bc;
    TotalVICMS = a.icms;
    TotalVBC_ST = a.bcst;
    TotalVICMS_ST = a.st;
    TotalVPIS = a.pis;
    TotalVCOFINS = a.cofins;
    TotalVIPI = a.ipi;
    SalvarTotais();

    Modelo = modelo;
    ConfigurarNFe(componente);
    componente.NotasFiscais().Assinar();
    if (validar)
        componente.NotasFiscais().Validar();
    LimparCampos();
    ID_NF = idNF;
}
