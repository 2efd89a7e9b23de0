// The manifest built from an MDF row, and the component and print set-up.
#include "transport/mdfe/libMDF.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "fiscal/EmitenteDFe.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "platform/core/Caminhos.h"

#include <QDir>

using namespace mdfe;

int TMDF::codigoNumerico() const
{
    // A row that already has a key keeps its code, so a rebuild gives the same key.
    return ConfiguracaoDFe::CodigoNumerico(CHAVE, 58, SERIE, NMDF, SorteiaCodigoNumerico);
}

void TMDF::GeraMDFe(TZIDeMDFe &componente, bool validar)
{
    TConfig &cfg = config();
    Carrega();
    TMDFe &m = componente.Manifestos().Add()->MDFe();

    m.ide.cUF = ZIDeDFeUtil::CodigoDaSiglaUF(cfg.UFEmissor().trimmed().toUpper());
    m.ide.tpAmb = cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao : TZIDeTipoAmbiente::taHomologacao;
    switch (TPEMIT) {
    case 1: m.ide.tpEmit = TTpEmitenteMDFe::teTransportadora; break;
    case 2: m.ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria; break;
    case 3: m.ide.tpEmit = TTpEmitenteMDFe::teTranspCTeGlobalizado; break;
    default: TQVBase::Aviso(QStringLiteral("TEMIT inválido!"));
    }

    // Insurance, with the endorsements of each policy.
    TMemDataset seguros, averbacoes;
    ListaSeguros(seguros);
    for (seguros.primeiro(); !seguros.eof(); seguros.proximo()) {
        SEGURADORA_RAZAO = seguros.campo(QStringLiteral("RAZAO")).asString();
        SEGURADORA_CNPJ = seguros.campo(QStringLiteral("CNPJ_SEGURADORA")).asString();
        SEGURO_NAPOLICE = seguros.campo(QStringLiteral("N_APOLICE")).asString();
        SEGURADORA_RESPONSAVEL_TIPO = seguros.campo(QStringLiteral("TIPO_RESPONSAVEL")).asInteger();
        SEGURADORA_RESPONSAVEL_CNPJ_CPF = seguros.campo(QStringLiteral("CNPJ_CPF_RESPONSAVEL")).asString();
        TSegCollectionItem *seg = m.seg.New();
        if (SEGURADORA_RESPONSAVEL_TIPO == 1)
            seg->respSeg = TRspSegMDFe::rsEmitente;
        else if (SEGURADORA_RESPONSAVEL_TIPO == 2)
            seg->respSeg = TRspSegMDFe::rsTomadorServico;
        seg->CNPJCPF = SEGURADORA_RESPONSAVEL_CNPJ_CPF;
        seg->xSeg = SEGURADORA_RAZAO;
        seg->CNPJ = SEGURADORA_CNPJ;
        seg->nApol = SEGURO_NAPOLICE;
        ListaAverbacoes(seguros.campo(QStringLiteral("ID")).asInteger(), averbacoes);
        for (averbacoes.primeiro(); !averbacoes.eof(); averbacoes.proximo()) {
            SEGURO_NAVERBACAO = averbacoes.campo(QStringLiteral("NUMERO")).asString();
            seg->aver.New()->nAver = SEGURO_NAVERBACAO;
        }
    }

    m.ide.mod = QStringLiteral("58");
    m.ide.serie = SERIE;
    m.ide.nMDF = NMDF;
    m.ide.cMDF = codigoNumerico();
    m.ide.modal = TModalMDFe::moRodoviario;
    m.ide.dhEmi = DHEMI;
    m.ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    m.ide.verProc = QStringLiteral("3.0");
    m.ide.UFIni = UFINI;
    m.ide.UFFim = UFFIM;
    m.ide.dhIniViagem = DHINIVIAGEM;
    m.ide.tpEmis = cfg.NF_Contigencia() ? TZIDeTipoEmissao::teContingencia : TZIDeTipoEmissao::teNormal;

    TMemDataset lista;
    ListaCarregamentos(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TinfMunCarregaCollectionItem *c = m.ide.infMunCarrega.New();
        c->cMunCarrega = lista.campo(QStringLiteral("CMUNCARREGA")).asInteger();
        c->xMunCarrega = lista.campo(QStringLiteral("XMUNCARREGA")).asString();
    }
    ListaPercursos(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo())
        m.ide.infPercurso.New()->UFPer = lista.campo(QStringLiteral("UFPER")).asString();

    // Issuer
    ConfiguracaoDFe::PreencheEmitente(cfg, m.emit);
    m.emit.enderEmit.email = cfg.EmailEmissor();

    // Tractor
    TveicTracao &tracao = m.rodo.veicTracao;
    tracao.cInt = VEIC_CINT;
    tracao.placa = VEIC_PLACA;
    tracao.RENAVAM = VEIC_RENAVAM;
    tracao.tara = VEIC_TARA;
    tracao.capKG = VEIC_CAP_KG;
    tracao.capM3 = VEIC_CAP_M3;
    if (VEIC_TPROD >= 1 && VEIC_TPROD <= 6)
        tracao.tpRod = static_cast<TTipoRodado>(VEIC_TPROD);
    else
        TQVBase::Aviso(QStringLiteral("VEIC_TROD inválido!"));
    if (VEIC_TPCAR >= 0 && VEIC_TPCAR <= 5)
        tracao.tpCar = static_cast<TTipoCarroceria>(VEIC_TPCAR);
    else
        TQVBase::Aviso(QStringLiteral("VEIC_TPCAR inválido!"));
    tracao.UF = VEIC_UF;
    // The carrier's registration goes where the layout 3.00 reads it. A CIOT needs
    // its owner's CNPJ or CPF beside it, which is not kept: it is not sent.
    m.rodo.infANTT.RNTRC = RNTRC.trimmed();
    if (!CIOT.trimmed().isEmpty())
        TQVBase::Aviso(QStringLiteral("O CIOT %1 não é enviado no MDF-e: falta o CNPJ/CPF do responsável pelo CIOT.")
                           .arg(CIOT.trimmed()));

    ListaCondutores(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TcondutorCollectionItem *c = tracao.condutor.New();
        c->xNome = lista.campo(QStringLiteral("XNOME")).asString();
        c->CPF = lista.campo(QStringLiteral("CPF")).asString();
    }

    ListaReboques(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TveicReboqueCollectionItem *r = m.rodo.veicReboque.New();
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
            TQVBase::Aviso(QStringLiteral("TPCAR inválido!"));
        r->UF = lista.campo(QStringLiteral("UF")).asString();
    }

    // Unloading places with their documents: a carrier lists the CT-e it issued, any
    // other issuer the NF-e it carries; the other kind's keys stay out.
    const bool transportadora = TPEMIT == 1;
    int qNFe = 0, qCTe = 0, foraDoTipo = 0;
    TMemDataset documentos;
    ListaDescargas(lista);
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        TinfMunDescargaCollectionItem *d = m.infDoc.infMunDescarga.New();
        d->cMunDescarga = lista.campo(QStringLiteral("CMUNDESCARGA")).asInteger();
        d->xMunDescarga = lista.campo(QStringLiteral("XMUNDESCARGA")).asString();
        ListaDocumentosDescarga(lista.campo(QStringLiteral("ID")).asInteger(), documentos);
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
        TQVBase::Aviso(transportadora
                           ? QStringLiteral("O MDF de prestador de serviço relaciona só CT-e: %1 chave(s) de NF-e "
                                            "deixada(s) de fora.").arg(foraDoTipo)
                           : QStringLiteral("O MDF de carga própria relaciona só NF-e: %1 chave(s) de CT-e "
                                            "deixada(s) de fora.").arg(foraDoTipo));

    m.tot.qNFe = qNFe;
    m.tot.qCTe = qCTe;
    m.tot.vCarga = VCARGA;
    if (CUNID == 1)
        m.tot.cUnid = TUnidMed::uKG;
    else if (CUNID == 2)
        m.tot.cUnid = TUnidMed::uTON;
    else
        TQVBase::Aviso(QStringLiteral("CUNID inválido!"));
    m.tot.qCarga = QCARGA;

    m.infAdic.infCpl = INFCPL;
    m.infAdic.infAdFisco = INFADFISCO;

    // The supplier's data as configured; the code and its id go only to the
    // component's configuration, from which the writer computes hashCSRT.
    const ConfiguracaoDFe::ResponsavelTecnico resp = ConfiguracaoDFe::LeResponsavelTecnico(cfg);
    m.infRespTec.CNPJ = resp.CNPJ;
    m.infRespTec.xContato = resp.xContato;
    m.infRespTec.email = resp.email;
    m.infRespTec.fone = resp.fone;

    ConfiguraMDFe(componente);
    componente.Manifestos().Assinar();
    if (validar)
        componente.Manifestos().Validar();
}

void TMDF::ConfiguraMDFe(TZIDeMDFe &componente)
{
    TConfig &cfg = config();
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
