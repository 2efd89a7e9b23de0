// The manifest built from an MDF row, and the component and print set-up.
#include "transport/mdfe/libMDF.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "fiscal/EmitenteDFe.h"
#include "fiscal/ProblemasMontagem.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "platform/core/Caminhos.h"
#include "platform/core/FusoHorario.h"

#include <QDir>
#include <QStringList>

using namespace mdfe;

namespace {

// One build of a manifest: the service object whose fields the steps read, the
// settings, the manifest being filled and the problems found on the way (shown
// once, as a list, before the manifest is signed).
struct MontagemMDFe {
    TMDF &mdf;
    TConfig &cfg;
    TMDFe &m;
    TProblemasMontagem problemas = {};
};

// The identification: state, environment, kind of issuer, number, journey.
void identificacao(MontagemMDFe &b, int cMDF)
{
    TMDF &f = b.mdf;
    TMDFe &m = b.m;
    m.ide.cUF = ZIDeDFeUtil::CodigoDaSiglaUF(b.cfg.UFEmissor().trimmed().toUpper());
    m.ide.tpAmb = b.cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao : TZIDeTipoAmbiente::taHomologacao;
    switch (f.TPEMIT) {
    case 1: m.ide.tpEmit = TTpEmitenteMDFe::teTransportadora; break;
    case 2: m.ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria; break;
    case 3: m.ide.tpEmit = TTpEmitenteMDFe::teTranspCTeGlobalizado; break;
    default: b.problemas << QStringLiteral("TEMIT inválido!");
    }
    m.ide.mod = QStringLiteral("58");
    m.ide.serie = f.SERIE;
    m.ide.nMDF = f.NMDF;
    m.ide.cMDF = cMDF;
    m.ide.modal = TModalMDFe::moRodoviario;
    m.ide.dhEmi = f.DHEMI;
    m.ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    m.ide.verProc = QStringLiteral("3.0");
    m.ide.UFIni = f.UFINI;
    m.ide.UFFim = f.UFFIM;
    m.ide.dhIniViagem = f.DHINIVIAGEM;
    m.ide.tpEmis = b.cfg.NF_Contigencia() ? TZIDeTipoEmissao::teContingencia : TZIDeTipoEmissao::teNormal;
}

// Insurance, with the endorsements of each policy.
void seguros(MontagemMDFe &b)
{
    TMDF &f = b.mdf;
    TMemDataset seguros, averbacoes;
    f.ListaSeguros(seguros);
    for (seguros.primeiro(); !seguros.eof(); seguros.proximo()) {
        f.SEGURADORA_RAZAO = seguros.campo(QStringLiteral("RAZAO")).asString();
        f.SEGURADORA_CNPJ = seguros.campo(QStringLiteral("CNPJ_SEGURADORA")).asString();
        f.SEGURO_NAPOLICE = seguros.campo(QStringLiteral("N_APOLICE")).asString();
        f.SEGURADORA_RESPONSAVEL_TIPO = seguros.campo(QStringLiteral("TIPO_RESPONSAVEL")).asInteger();
        f.SEGURADORA_RESPONSAVEL_CNPJ_CPF = seguros.campo(QStringLiteral("CNPJ_CPF_RESPONSAVEL")).asString();
        TSegCollectionItem *seg = b.m.seg.New();
        if (f.SEGURADORA_RESPONSAVEL_TIPO == 1)
            seg->respSeg = TRspSegMDFe::rsEmitente;
        else if (f.SEGURADORA_RESPONSAVEL_TIPO == 2)
            seg->respSeg = TRspSegMDFe::rsTomadorServico;
        seg->CNPJCPF = f.SEGURADORA_RESPONSAVEL_CNPJ_CPF;
        seg->xSeg = f.SEGURADORA_RAZAO;
        seg->CNPJ = f.SEGURADORA_CNPJ;
        seg->nApol = f.SEGURO_NAPOLICE;
        f.ListaAverbacoes(seguros.campo(QStringLiteral("ID")).asInteger(), averbacoes);
        for (averbacoes.primeiro(); !averbacoes.eof(); averbacoes.proximo()) {
            f.SEGURO_NAVERBACAO = averbacoes.campo(QStringLiteral("NUMERO")).asString();
            seg->aver.New()->nAver = f.SEGURO_NAVERBACAO;
        }
    }
}

// The loading places and the states of the route, in their stored order.
void carregamentoEPercurso(MontagemMDFe &b)
{
    TMemDataset lista;
    b.mdf.ListaCarregamentos(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TinfMunCarregaCollectionItem *c = b.m.ide.infMunCarrega.New();
        c->cMunCarrega = lista.campo(QStringLiteral("CMUNCARREGA")).asInteger();
        c->xMunCarrega = lista.campo(QStringLiteral("XMUNCARREGA")).asString();
    }
    b.mdf.ListaPercursos(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo())
        b.m.ide.infPercurso.New()->UFPer = lista.campo(QStringLiteral("UFPER")).asString();
}

void emitente(MontagemMDFe &b)
{
    ConfiguracaoDFe::PreencheEmitente(b.cfg, b.m.emit);
    b.m.emit.enderEmit.email = b.cfg.EmailEmissor();
}

// The tractor, the carrier's registration and the drivers.
void tracao(MontagemMDFe &b)
{
    TMDF &f = b.mdf;
    TveicTracao &tracao = b.m.rodo.veicTracao;
    tracao.cInt = f.VEIC_CINT;
    tracao.placa = f.VEIC_PLACA;
    tracao.RENAVAM = f.VEIC_RENAVAM;
    tracao.tara = f.VEIC_TARA;
    tracao.capKG = f.VEIC_CAP_KG;
    tracao.capM3 = f.VEIC_CAP_M3;
    if (f.VEIC_TPROD >= 1 && f.VEIC_TPROD <= 6)
        tracao.tpRod = static_cast<TTipoRodado>(f.VEIC_TPROD);
    else
        b.problemas << QStringLiteral("VEIC_TROD inválido!");
    if (f.VEIC_TPCAR >= 0 && f.VEIC_TPCAR <= 5)
        tracao.tpCar = static_cast<TTipoCarroceria>(f.VEIC_TPCAR);
    else
        b.problemas << QStringLiteral("VEIC_TPCAR inválido!");
    tracao.UF = f.VEIC_UF;
    // The carrier's registration goes where the layout 3.00 reads it. A CIOT needs
    // its owner's CNPJ or CPF beside it, which is not kept: it is not sent.
    b.m.rodo.infANTT.RNTRC = f.RNTRC.trimmed();
    if (!f.CIOT.trimmed().isEmpty())
        b.problemas << QStringLiteral("O CIOT %1 não é enviado no MDF-e: falta o CNPJ/CPF do responsável pelo CIOT.")
                           .arg(f.CIOT.trimmed());

    TMemDataset lista;
    f.ListaCondutores(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TcondutorCollectionItem *c = tracao.condutor.New();
        c->xNome = lista.campo(QStringLiteral("XNOME")).asString();
        c->CPF = lista.campo(QStringLiteral("CPF")).asString();
    }
}

void reboques(MontagemMDFe &b)
{
    TMemDataset lista;
    b.mdf.ListaReboques(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TveicReboqueCollectionItem *r = b.m.rodo.veicReboque.New();
        r->cInt = lista.campo(QStringLiteral("CINT")).asString();
        r->placa = lista.campo(QStringLiteral("PLACA")).asString();
        r->RENAVAM = lista.campo(QStringLiteral("RENAVAM")).asString();
        r->tara = lista.campo(QStringLiteral("TARA")).asInteger();
        r->capKG = lista.campo(QStringLiteral("CAP_KG")).asInteger();
        r->capM3 = lista.campo(QStringLiteral("CAP_M3")).asInteger();
        // Body type 0 is "not applicable", as the trailer form offers it.
        const int tpCar = lista.campo(QStringLiteral("TPCAR")).asInteger();
        if (tpCar >= 0 && tpCar <= 5)
            r->tpCar = static_cast<TTipoCarroceria>(tpCar);
        else
            b.problemas << QStringLiteral("TPCAR inválido!");
        r->UF = lista.campo(QStringLiteral("UF")).asString();
    }
}

// Unloading places with their documents: a carrier lists the CT-e it issued, any
// other issuer the NF-e it carries; the other kind's keys stay out. The totals
// count what was written.
void descargas(MontagemMDFe &b)
{
    TMDFe &m = b.m;
    const bool transportadora = b.mdf.TPEMIT == 1;
    int qNFe = 0, qCTe = 0, foraDoTipo = 0;
    TMemDataset lista, documentos;
    b.mdf.ListaDescargas(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TinfMunDescargaCollectionItem *d = m.infDoc.infMunDescarga.New();
        d->cMunDescarga = lista.campo(QStringLiteral("CMUNDESCARGA")).asInteger();
        d->xMunDescarga = lista.campo(QStringLiteral("XMUNDESCARGA")).asString();
        b.mdf.ListaDocumentosDescarga(lista.campo(QStringLiteral("ID")).asInteger(), documentos);
        for (documentos.primeiro(); !documentos.eof(); documentos.proximo()) {
            const int modelo = documentos.campo(QStringLiteral("MODELO")).asInteger();
            const QString chave = documentos.campo(QStringLiteral("CHAVE")).asString();
            if (modelo == 55 && !transportadora) {
                d->infNFe.New()->chNFe = chave;
                ++qNFe;
            } else if (modelo == 57 && transportadora) {
                d->infCTe.New()->chCTe = chave;
                ++qCTe;
            } else if (modelo == 55 || modelo == 57) {
                ++foraDoTipo;
            }
        }
    }
    if (foraDoTipo > 0)
        b.problemas << (transportadora
                            ? QStringLiteral("O MDF de prestador de serviço relaciona só CT-e: %1 chave(s) de NF-e "
                                             "deixada(s) de fora.").arg(foraDoTipo)
                            : QStringLiteral("O MDF de carga própria relaciona só NF-e: %1 chave(s) de CT-e "
                                             "deixada(s) de fora.").arg(foraDoTipo));
    m.tot.qNFe = qNFe;
    m.tot.qCTe = qCTe;
}

// The cargo's value, unit and weight.
void totais(MontagemMDFe &b)
{
    TMDF &f = b.mdf;
    b.m.tot.vCarga = f.VCARGA;
    if (f.CUNID == 1)
        b.m.tot.cUnid = TUnidMed::uKG;
    else if (f.CUNID == 2)
        b.m.tot.cUnid = TUnidMed::uTON;
    else
        b.problemas << QStringLiteral("CUNID inválido!");
    b.m.tot.qCarga = f.QCARGA;
}

void adicionais(MontagemMDFe &b)
{
    b.m.infAdic.infCpl = b.mdf.INFCPL;
    b.m.infAdic.infAdFisco = b.mdf.INFADFISCO;
}

} // namespace

int TMDF::codigoNumerico() const
{
    // A row that already has a key keeps its code, so a rebuild gives the same key.
    return ConfiguracaoDFe::CodigoNumerico(CHAVE, 58, SERIE, NMDF, SorteiaCodigoNumerico);
}

void TMDF::GeraMDFe(TZIDeMDFe &componente, bool validar)
{
    const TChavesDaLoja chaves(config()); // the caller's reading of the shop's switches, or one of its own
    Carrega();
    MontagemMDFe b{*this, config(), componente.Manifestos().Add()->MDFe()};
    identificacao(b, codigoNumerico());
    seguros(b);
    carregamentoEPercurso(b);
    emitente(b);
    tracao(b);
    reboques(b);
    descargas(b);
    totais(b);
    adicionais(b);
    ConfiguracaoDFe::PreencheRespTec(b.cfg, b.m.infRespTec);
    // What was found on the way, all in one message; the build goes on with the
    // members at their defaults.
    b.problemas.Mostra();

    ConfiguraMDFe(componente);
    // The row's moments (the machine's clock) held in the offset the writer writes
    // them in, the instant kept: the key's year and month, the XML and the DAMDFE
    // printed from this model tell the same date and clock.
    MomentosNoFuso(b.m.ide.cUF, componente.Configuracoes().WebServices().TimeZoneConf(),
                   {&b.m.ide.dhEmi, &b.m.ide.dhIniViagem});
    componente.Manifestos().Assinar();
    if (validar)
        componente.Manifestos().Validar();
}

void TMDF::ConfiguraMDFe(TZIDeMDFe &componente)
{
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    TConfiguracoesMDFe &conf = componente.Configuracoes();

    // The library choice first: it sets the three back-ends together, and the
    // certificate's choices below come after it.
    conf.Geral().setSSLLib(libOpenSSL);
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLHttpLib(httpOpenSSL);
    conf.Geral().setSalvar(false);
    conf.Geral().SetVersaoDF(TVersaoMDFe::ve300);
    conf.Geral().setFormaEmissao(cfg.NF_Contigencia() ? TZIDeTipoEmissao::teSVCRS : TZIDeTipoEmissao::teNormal);

    ConfiguracaoDFe::ConfiguraComum(cfg, conf, componente.SSL());
    conf.WebServices().setVisualizar(true);

    const QString arquivos = Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos());
    conf.Arquivos().setSalvar(true);
    conf.Arquivos().setSepararPorMes(true);
    conf.Arquivos().setSepararPorModelo(true);
    conf.Arquivos().setPathSalvar(QDir(arquivos).filePath(QStringLiteral("MDFe")));
    conf.Arquivos().setPathMDFe(QDir(arquivos).filePath(QStringLiteral("MDFe")));
    conf.Arquivos().setPathEvento(QDir(arquivos).filePath(QStringLiteral("Evento")));
    conf.Arquivos().setPathSchemas(
        QDir(Caminhos::CaminhoArmazenado(cfg.NF_Local_Schemas())).filePath(QStringLiteral("MDFe")));
    // The MDF-e's own services table: the program folder's file, else the built-in one.
    conf.Arquivos().setIniServicos(
        Caminhos::CaminhoArmazenado(QStringLiteral(".\\ZIDeMDFeServicos.ini"), cfg.pastaPrograma()));
}

void TMDF::ConfiguraDAMDFE(TZIDeMDFeDAMDFeRL &damdfe)
{
    damdfe.TipoDAMDFe = TZIDeTipoImpressao::tiRetrato;
    damdfe.MargemSuperior = 7.0;
    damdfe.MargemDireita = 7.0;
    damdfe.MargemInferior = 7.0;
    damdfe.MargemEsquerda = 7.0;
    damdfe.Sistema = ConfiguracaoDFe::RodapeImpressao(config());
}
