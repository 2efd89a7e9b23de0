// The CT-e OS built from a CTEOS row, and the component and print set-up.
#include "transport/cteos/libCTEOS.h"

#include "app/libConfig.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "database/QVDB.h"
#include "platform/core/Caminhos.h"
#include "transport/cte/CTeComum.h"

#include <QFileInfo>

using namespace cte;

void TCTEOS::GerarCTeOS(TZIDeCTe &componente, bool validar, QStringList *avisos)
{
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    Carregar();
    const QDateTime agora = Agora();

    // The component first, so the new document starts from its model, layout,
    // environment and emission form.
    ConfigurarCTe(componente);
    TCTe &c = CTeComum::NovoDocumento(cfg, dm(), DocumentoTransporte::TTabela::CTEOS, ID_CTEOS, componente,
                                      {67, SERIE, NCT, CFOP, TPCTEOS, NATOP, CMUNINI, CMUNFIM, XMUNINI, UFINI, XMUNFIM,
                                       UFFIM},
                                      agora, SorteiaCodigoNumerico);
    TIde &ide = c.ide;
    if (TPSERV >= 0 && TPSERV <= 4)
        ide.tpServ = static_cast<TpcteTipoServico>(TPSERV);
    else if (TPSERV == 6)
        ide.tpServ = TpcteTipoServico::tsTranspPessoas;
    else if (TPSERV == 7)
        ide.tpServ = TpcteTipoServico::tsTranspValores;

    c.compl.xObs = CPLXOBX;

    CTeComum::PreencheEmitente(cfg, c.emit, avisos);

    // ---- the taker (a missing client gives an empty group)
    const CTeComum::Parte t = CTeComum::LeParte(ID_TOMADOR);
    TToma &toma = c.toma;
    toma.CNPJCPF = t.CNPJCPF;
    if (const auto ind = CTeComum::IndicadorIE(t.indIEDest)) {
        toma.indIEToma = *ind;
        ide.indIEToma = *ind;
        if (*ind == TindIEDest::inContribuinte)
            toma.IE = t.IE;
        else if (*ind == TindIEDest::inIsento)
            toma.IE = QStringLiteral("ISENTO");
    }
    toma.xNome = t.xNome;
    toma.xFant = t.xFant;
    toma.fone = t.fone;
    toma.enderToma = t.endereco;
    toma.email = t.email;

    // ---- service value and ICMS
    c.vPrest.vTPrest = VTPREST;
    c.vPrest.vRec = VREC;
    TICMS &icms = c.imp.ICMS;
    if (CST == 40) {
        icms.GrupoICMS = TCSTIcms::cst40;
        icms.ICMS45.CST = TCSTIcms::cst40;
    } else if (CST == 1001) {
        icms.GrupoICMS = TCSTIcms::cstICMSSN;
        icms.ICMSSN.CST = TCSTIcms::cstICMSSN;
        icms.ICMSSN.indSN = 1;
    }

    // ---- the service and the chartered vehicle
    TInfCTeNorm &norm = c.infCTeNorm;
    norm.infServico.xDescServ = XDESCRSERV;
    norm.infServico.qCarga = Currency(1);
    TRodoOS &rodo = norm.rodoOS;
    rodo.TAF = TAF;
    rodo.NroRegEstadual = NROREGESTADUAL;
    rodo.veic.placa = VEIC_PLACA;
    rodo.veic.RENAVAM = VEIC_RENAVAM;
    rodo.veic.UF = VEIC_UF;
    rodo.infFretamento.tpFretamento = TtpFretamento::tfEventual;
    // A trip cannot have left before the document.
    if (!DHVIAGEM.isValid() || DHVIAGEM < agora)
        DHVIAGEM = agora;
    rodo.infFretamento.dhViagem = DHVIAGEM;

    CTeComum::PreencheRespTec(cfg, c.infRespTec);

    componente.Conhecimentos().Assinar();
    if (validar)
        componente.Conhecimentos().Validar();
}

void TCTEOS::ConfigurarCTe(TZIDeCTe &componente)
{
    const TChavesDaLoja chaves(config()); // the caller's reading of the shop's switches, or one of its own
    // The print preview in production only (the CT-e's is the other way round).
    CTeComum::Configura(config(), componente, TModeloCTe::moCTeOS, QStringLiteral("CTeOS"),
                        config().NF_AmbienteProducao());
}

void TCTEOS::ConfigurarDACTE(TZIDeCTeDACTeRL &dacte)
{
    TConfig &cfg = config();
    const QString logo = Caminhos::CaminhoArmazenado(cfg.NF_Local_LogoNFe(), cfg.pastaPrograma());
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        dacte.Logo = logo;
    CTeComum::ConfiguraDACTE(cfg, dacte);
}
