// The CT-e built from a CTE row, and the component and print set-up.
#include "transport/cte/libCTE.h"

#include "transport/cte/CTeComum.h"

#include "app/libConfig.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTeRL.h"

using namespace cte;

namespace {

// Clears the service object's fields, but its row, when the build ends either way.
struct Limpeza {
    TCTE &c;
    ~Limpeza()
    {
        const int id = c.ID_CTE;
        c.Limpar();
        c.ID_CTE = id;
    }
};

} // namespace

void TCTE::GerarCTe(TZIDeCTe &componente, bool validar, QStringList *avisos)
{
    Limpeza limpeza{*this};
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    const int id = ID_CTE;
    Limpar();
    ID_CTE = id;
    Carregar();
    // The component first, so the new document starts from its model, layout,
    // environment and emission form.
    ConfigurarCTe(componente);
    TCTe &c = CTeComum::NovoDocumento(cfg, dm(), DocumentoTransporte::TTabela::CTE, ID_CTE, componente,
                                      {57, SERIE, NCT, CFOP, TPCTE, NATOP, CMUNINI, CMUNFIM, XMUNINI, UFINI, XMUNFIM,
                                       UFFIM},
                                      Agora(), SorteiaCodigoNumerico);
    TIde &ide = c.ide;
    if (TPSERV >= 0 && TPSERV <= 4)
        ide.tpServ = static_cast<TpcteTipoServico>(TPSERV);
    if (const auto ind = CTeComum::IndicadorIE(INDIETOMA))
        ide.indIEToma = *ind;
    ide.indGlobalizado = INDGLOBALIZADO ? TIndicador::tiSim : TIndicador::tiNao;

    // A party's document, names, phone and address into its group.
    const auto parte = [](auto &grupo, TEndereco &endereco, int idCliente) {
        const CTeComum::Parte p = CTeComum::LeParte(idCliente);
        grupo.CNPJCPF = p.CNPJCPF;
        grupo.IE = p.IE;
        grupo.xNome = p.xNome;
        grupo.fone = p.fone;
        endereco = p.endereco;
        return p;
    };

    // ---- the taker: one of the parties (toma3), or another one (toma4)
    if (TOMA >= 0 && TOMA <= 3) {
        ide.toma03.toma = static_cast<TpcteTomador>(TOMA);
    } else if (TOMA == 4) {
        TToma4 &t4 = ide.toma4;
        t4.toma = TpcteTomador::tmOutros;
        const CTeComum::Parte t = parte(t4, t4.enderToma, ID_TOMADOR);
        t4.xFant = t.xFant;
        t4.email = t.email;
    }

    c.compl.xObs = XOBS;

    // ---- issuer
    TEmit &emit = c.emit;
    CTeComum::PreencheEmitente(cfg, emit, avisos);

    // ---- the four parties (no e-mail for any of them)
    c.rem.xFant = parte(c.rem, c.rem.enderReme, ID_REMETENTE).xFant;
    parte(c.exped, c.exped.enderExped, ID_EXPEDIDOR);
    parte(c.receb, c.receb.enderReceb, ID_RECEBEDOR);
    parte(c.dest, c.dest.enderDest, ID_DESTINATARIO);

    // ---- service value and ICMS
    c.vPrest.vTPrest = VTPREST;
    c.vPrest.vRec = VREC;

    CarregarICMS();
    TICMS &icms = c.imp.ICMS;
    switch (CST) {
    case 0:
        icms.GrupoICMS = TCSTIcms::cst00;
        icms.ICMS00.CST = TCSTIcms::cst00;
        icms.ICMS00.vBC = VBC;
        icms.ICMS00.pICMS = PICMS;
        icms.ICMS00.vICMS = VICMS;
        break;
    case 40:
    case 41:
    case 51: {
        const TCSTIcms s = CST == 40 ? TCSTIcms::cst40 : CST == 41 ? TCSTIcms::cst41 : TCSTIcms::cst51;
        icms.GrupoICMS = s;
        icms.ICMS45.CST = s;
        break;
    }
    case 90:
        icms.GrupoICMS = TCSTIcms::cst90;
        icms.ICMS90.CST = TCSTIcms::cst90;
        icms.ICMS90.pRedBC = PREDBC;
        icms.ICMS90.vBC = VBC;
        icms.ICMS90.pICMS = PICMS;
        icms.ICMS90.vICMS = VICMS;
        icms.ICMS90.vCred = VCRED;
        break;
    case 1000:
        icms.GrupoICMS = TCSTIcms::cstICMSOutraUF;
        icms.ICMSOutraUF.CST = TCSTIcms::cstICMSOutraUF;
        icms.ICMSOutraUF.pRedBCOutraUF = PREDBCOUTRAUF;
        icms.ICMSOutraUF.vBCOutraUF = VBCOUTRAUF;
        icms.ICMSOutraUF.pICMSOutraUF = PICMSOUTRAUF;
        icms.ICMSOutraUF.vICMSOutraUF = VICMSOUTRAUF;
        break;
    case 1001:
        icms.GrupoICMS = TCSTIcms::cstICMSSN;
        icms.ICMSSN.CST = TCSTIcms::cstICMSSN;
        icms.ICMSSN.indSN = 1;
        break;
    default: break;
    }

    // ---- cargo, its lines and the documents carried
    TInfCTeNorm &norm = c.infCTeNorm;
    norm.infCarga.vCarga = VCARGA;
    norm.infCarga.proPred = PROPRED;
    norm.infCarga.xOutCat = XOUTCAT;
    norm.infCarga.vCargaAverb = VCARGA;

    TMemDataset lista;
    ListarInfCarga(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TInfQCollectionItem *q = norm.infCarga.infQ.New();
        const int unidade = lista.campo(QStringLiteral("CUNID")).asInteger();
        if (unidade >= 0 && unidade <= 4)
            q->cUnid = static_cast<TUnidMed>(unidade);
        q->tpMed = lista.campo(QStringLiteral("TPMED")).asString();
        q->qCarga = lista.campo(QStringLiteral("QCARGA")).asCurrency();
    }

    ListarChaves(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo())
        norm.infDoc.infNFe.New()->chave = lista.campo(QStringLiteral("CHAVE")).asString();

    // One group per previous key, even of the same issuer.
    ListarChavesAnteriores(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        const CTeComum::Parte emissor = CTeComum::LeParte(lista.campo(QStringLiteral("ID_EMISSOR")).asInteger());
        TEmiDocAntCollectionItem *ant = norm.docAnt.emiDocAnt.New();
        ant->CNPJCPF = emissor.CNPJCPF;
        ant->IE = emissor.IE;
        ant->UF = emissor.UF;
        ant->xNome = emissor.xNome;
        ant->idDocAnt.New()->idDocAntEle.New()->chCTe = lista.campo(QStringLiteral("CHAVE")).asString();
    }

    norm.rodo.RNTRC = RNTRC.trimmed();

    CTeComum::PreencheRespTec(cfg, c.infRespTec);

    componente.Conhecimentos().Assinar();
    if (validar)
        componente.Conhecimentos().Validar();
}

void TCTE::ConfigurarCTe(TZIDeCTe &componente)
{
    const TChavesDaLoja chaves(config()); // the caller's reading of the shop's switches, or one of its own
    // The print preview in homologation.
    CTeComum::Configura(config(), componente, TModeloCTe::moCTe, QStringLiteral("CTe"),
                        !config().NF_AmbienteProducao());
}

void TCTE::ConfigurarDACTE(TZIDeCTeDACTeRL &dacte) { CTeComum::ConfiguraDACTE(config(), dacte); }
