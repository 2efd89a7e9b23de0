// The CT-e built from a CTE row, and the component and print set-up.
#include "transport/cte/libCTE.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "fiscal/EmitenteDFe.h"
#include "masterdata/libClientes.h"
#include "platform/core/Caminhos.h"

#include <QDir>

using namespace cte;

namespace {

// A party's data as the document carries it, read from its client row (an id of 0
// or of a missing row gives empty texts).
struct Parte {
    QString CNPJCPF, IE, xNome, xFant, fone, email, UF;
    TEndereco endereco;
};

Parte leParte(int idCliente)
{
    Parte p;
    TCliente c;
    c.setID(idCliente);
    if (idCliente > 0)
        c.Carrega();
    if (idCliente <= 0 || (c.Razao().isEmpty() && c.CNPJ().isEmpty() && c.CPF().isEmpty()))
        return p;
    p.CNPJCPF = !c.CNPJ().isEmpty() ? c.CNPJ() : c.CPF();
    p.IE = c.IE();
    p.xNome = c.Razao();
    p.xFant = c.Fantasia();
    p.fone = !c.Fone1().isEmpty() ? c.Fone1() : c.Fone2();
    p.email = c.Email();
    p.UF = c.UF();
    TEndereco &e = p.endereco;
    e.xLgr = c.Logradouro();
    e.nro = c.Numero();
    e.xCpl = c.Complemento();
    e.xBairro = c.Bairro();
    e.cMun = c.CodMunic();
    e.xMun = c.Municipio();
    e.CEP = c.CEP();
    e.UF = c.UF();
    e.cPais = 1058;
    e.xPais = QStringLiteral("BRASIL");
    return p;
}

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

int TCTE::codigoNumerico(const QString &chaveGuardada) const
{
    return ConfiguracaoDFe::CodigoNumerico(chaveGuardada, 57, SERIE, NCT, SorteiaCodigoNumerico);
}

void TCTE::GerarCTe(TZIDeCTe &componente, bool validar)
{
    Limpeza limpeza{*this};
    TConfig &cfg = config();
    const int id = ID_CTE;
    Limpar();
    ID_CTE = id;
    Carregar();
    // The key given to the row by an earlier build: a rebuild keeps its code.
    const QString chaveGuardada = dm()
                                      .Consulta(QStringLiteral("SELECT CHAVE FROM CTE WHERE ID = :ID"),
                                                {{QStringLiteral("ID"), ID_CTE}},
                                                QStringLiteral("Erro ao carregar CTE!\r"))
                                      .campo(QStringLiteral("CHAVE"))
                                      .asString();
    const QString ufEmissor = cfg.UFEmissor().trimmed().toUpper();
    const QDateTime agora = Agora();

    // The component first, so the new document starts from its model, layout,
    // environment and emission form.
    ConfigurarCTe(componente);
    TCTe &c = componente.Conhecimentos().Add()->CTe();
    c.infCte.versao = 4.00;

    // ---- ide
    TIde &ide = c.ide;
    ide.cUF = ZIDeDFeUtil::CodigoDaSiglaUF(ufEmissor);
    ide.CFOP = CFOP;
    ide.natOp = NATOP;
    ide.mod = 57;
    ide.serie = SERIE;
    ide.nCT = NCT;
    ide.cCT = codigoNumerico(chaveGuardada);
    ide.dhEmi = agora;
    ide.tpImp = TZIDeTipoImpressao::tiRetrato;
    if (cfg.NF_Contigencia()) {
        // The form the set-up sends it by (the SVC-RS authoriser), with the moment
        // and the reason of the entry into contingency.
        ide.tpEmis = TZIDeTipoEmissao::teSVCRS;
        ide.dhCont = agora;
        ide.xJust = ConfiguracaoDFe::JustificativaContingencia(cfg);
    } else {
        ide.tpEmis = TZIDeTipoEmissao::teNormal;
    }
    ide.tpAmb = cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao : TZIDeTipoAmbiente::taHomologacao;
    if (TPCTE >= 0 && TPCTE <= 3)
        ide.tpCTe = static_cast<TpcteTipoCTe>(TPCTE);
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Quorvane 7.0");
    ide.cMunEnv = cfg.CodMunEmissor();
    ide.xMunEnv = cfg.MunicipioEmissor();
    ide.UFEnv = ufEmissor;
    ide.modal = TModal::mdRodoviario;
    if (TPSERV >= 0 && TPSERV <= 4)
        ide.tpServ = static_cast<TpcteTipoServico>(TPSERV);
    if (INDIETOMA == 1)
        ide.indIEToma = TindIEDest::inContribuinte;
    else if (INDIETOMA == 2)
        ide.indIEToma = TindIEDest::inIsento;
    else if (INDIETOMA == 9)
        ide.indIEToma = TindIEDest::inNaoContribuinte;
    ide.cMunIni = CMUNINI;
    ide.xMunIni = XMUNINI;
    ide.UFIni = UFINI;
    ide.cMunFim = CMUNFIM;
    ide.xMunFim = XMUNFIM;
    ide.UFFim = UFFIM;
    ide.indGlobalizado = INDGLOBALIZADO ? TIndicador::tiSim : TIndicador::tiNao;

    // A party's document, names, phone and address into its group.
    const auto parte = [](auto &grupo, TEndereco &endereco, int idCliente) {
        const Parte p = leParte(idCliente);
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
        const Parte t = parte(t4, t4.enderToma, ID_TOMADOR);
        t4.xFant = t.xFant;
        t4.email = t.email;
    }

    c.compl.xObs = XOBS;

    // ---- issuer
    TEmit &emit = c.emit;
    if (cfg.CRT_Emissor() >= 1 && cfg.CRT_Emissor() <= 4)
        emit.CRT = static_cast<TCRT>(cfg.CRT_Emissor());
    else
        TQVBase::Aviso(QStringLiteral("CRT Inválido!"));
    ConfiguracaoDFe::PreencheEmitente(cfg, emit);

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
        const Parte emissor = leParte(lista.campo(QStringLiteral("ID_EMISSOR")).asInteger());
        TEmiDocAntCollectionItem *ant = norm.docAnt.emiDocAnt.New();
        ant->CNPJCPF = emissor.CNPJCPF;
        ant->IE = emissor.IE;
        ant->UF = emissor.UF;
        ant->xNome = emissor.xNome;
        ant->idDocAnt.New()->idDocAntEle.New()->chCTe = lista.campo(QStringLiteral("CHAVE")).asString();
    }

    norm.rodo.RNTRC = RNTRC.trimmed();

    // The supplier's data as configured; the code and its id go only to the
    // component's configuration, from which the writer computes hashCSRT.
    const ConfiguracaoDFe::ResponsavelTecnico resp = ConfiguracaoDFe::LeResponsavelTecnico(cfg);
    c.infRespTec.CNPJ = resp.CNPJ;
    c.infRespTec.xContato = resp.xContato;
    c.infRespTec.email = resp.email;
    c.infRespTec.fone = resp.fone;

    componente.Conhecimentos().Assinar();
    if (validar)
        componente.Conhecimentos().Validar();
}

void TCTE::ConfigurarCTe(TZIDeCTe &componente)
{
    TConfig &cfg = config();
    TConfiguracoesCTe &conf = componente.Configuracoes();

    // The library choice first: it sets the three back-ends together, and the
    // certificate's choices below come after it.
    conf.Geral().setSSLLib(libOpenSSL);
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLHttpLib(httpOpenSSL);
    conf.Geral().setSalvar(false);
    conf.Geral().SetModeloDF(TModeloCTe::moCTe);
    conf.Geral().SetVersaoDF(TVersaoCTe::ve400);
    conf.Geral().setFormaEmissao(cfg.NF_Contigencia() ? TZIDeTipoEmissao::teSVCRS : TZIDeTipoEmissao::teNormal);

    ConfiguracaoDFe::ConfiguraComum(cfg, conf, componente.SSL());
    conf.WebServices().setVisualizar(!cfg.NF_AmbienteProducao());

    const QString arquivos = Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos());
    conf.Arquivos().setSalvar(true);
    conf.Arquivos().setSepararPorMes(true);
    conf.Arquivos().setSepararPorModelo(true);
    conf.Arquivos().setPathSalvar(QDir(arquivos).filePath(QStringLiteral("CTe")));
    conf.Arquivos().setPathCTe(QDir(arquivos).filePath(QStringLiteral("CTe")));
    conf.Arquivos().setPathEvento(QDir(arquivos).filePath(QStringLiteral("Evento")));
    conf.Arquivos().setPathSchemas(
        QDir(Caminhos::CaminhoArmazenado(cfg.NF_Local_Schemas())).filePath(QStringLiteral("CTe")));
    // The CT-e's own services table: the program folder's file, else the built-in one.
    conf.Arquivos().setIniServicos(
        Caminhos::CaminhoArmazenado(QStringLiteral(".\\ZIDeCTeServicos.ini"), cfg.pastaPrograma()));
}

void TCTE::ConfigurarDACTE(TZIDeCTeDACTeRL &dacte)
{
    dacte.TipoDACTE = TZIDeTipoImpressao::tiRetrato;
    dacte.MargemSuperior = 7.0;
    dacte.MargemDireita = 7.0;
    dacte.MargemInferior = 7.0;
    dacte.MargemEsquerda = 7.0;
    dacte.Sistema = ConfiguracaoDFe::RodapeImpressao(config());
}
