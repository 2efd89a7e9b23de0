// What the CT-e and the CT-e OS take from the settings and the client rows alike.
#include "transport/cte/CTeComum.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "fiscal/EmitenteDFe.h"
#include "masterdata/libClientes.h"
#include "platform/core/Caminhos.h"
#include "platform/sql/ErroBanco.h"

#include <QComboBox>
#include <QDir>

using namespace cte;

namespace CTeComum {

QString UFEmissor(TConfig &cfg) { return cfg.UFEmissor().trimmed().toUpper(); }

Parte LeParte(int idCliente)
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
    p.indIEDest = c.IndIEDest();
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

std::optional<TindIEDest> IndicadorIE(int codigo)
{
    switch (codigo) {
    case 1: return TindIEDest::inContribuinte;
    case 2: return TindIEDest::inIsento;
    case 9: return TindIEDest::inNaoContribuinte;
    default: return std::nullopt;
    }
}

TCTe &NovoDocumento(TConfig &cfg, TDataModulo &dm, DocumentoTransporte::TTabela tabela, int id, TZIDeCTe &componente,
                    const Identificacao &ident, const QDateTime &agora, const std::function<int()> &sorteia)
{
    // The key given to the row by an earlier build: a rebuild keeps its code.
    const QString chaveGuardada = ChaveGuardada(dm, tabela, id);
    TCTe &c = componente.Conhecimentos().Add()->CTe();
    c.infCte.versao = 4.00;
    TIde &ide = c.ide;
    ide.CFOP = ident.cfop;
    ide.natOp = ident.natOp;
    ide.serie = ident.serie;
    ide.nCT = ident.numero;
    ide.cCT = ConfiguracaoDFe::CodigoNumerico(chaveGuardada, ident.modelo, ident.serie, ident.numero, sorteia);
    ide.cMunIni = ident.cMunIni;
    ide.xMunIni = ident.xMunIni;
    ide.UFIni = ident.UFIni;
    ide.cMunFim = ident.cMunFim;
    ide.xMunFim = ident.xMunFim;
    ide.UFFim = ident.UFFim;
    const QString uf = UFEmissor(cfg);
    ide.cUF = ZIDeDFeUtil::CodigoDaSiglaUF(uf);
    ide.mod = ident.modelo;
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
    if (ident.tpCTe >= 0 && ident.tpCTe <= 3)
        ide.tpCTe = static_cast<TpcteTipoCTe>(ident.tpCTe);
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Quorvane 7.0");
    ide.cMunEnv = cfg.CodMunEmissor();
    ide.xMunEnv = cfg.MunicipioEmissor();
    ide.UFEnv = uf;
    ide.modal = TModal::mdRodoviario;
    return c;
}

void PreencheEmitente(TConfig &cfg, TEmit &emit)
{
    if (cfg.CRT_Emissor() >= 1 && cfg.CRT_Emissor() <= 4)
        emit.CRT = static_cast<TCRT>(cfg.CRT_Emissor());
    else
        TQVBase::Aviso(QStringLiteral("CRT Inválido!"));
    ConfiguracaoDFe::PreencheEmitente(cfg, emit);
}

void PreencheRespTec(TConfig &cfg, TinfRespTec &resp)
{
    const ConfiguracaoDFe::ResponsavelTecnico r = ConfiguracaoDFe::LeResponsavelTecnico(cfg);
    resp.CNPJ = r.CNPJ;
    resp.xContato = r.xContato;
    resp.email = r.email;
    resp.fone = r.fone;
}

void Configura(TConfig &cfg, TZIDeCTe &componente, TModeloCTe modelo, const QString &pasta, bool visualizar)
{
    TConfiguracoesCTe &conf = componente.Configuracoes();

    // The library choice first: it sets the three back-ends together, and the
    // certificate's choices below come after it.
    conf.Geral().setSSLLib(libOpenSSL);
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLHttpLib(httpOpenSSL);
    conf.Geral().setSalvar(false);
    conf.Geral().SetModeloDF(modelo);
    conf.Geral().SetVersaoDF(TVersaoCTe::ve400);
    conf.Geral().setFormaEmissao(cfg.NF_Contigencia() ? TZIDeTipoEmissao::teSVCRS : TZIDeTipoEmissao::teNormal);

    ConfiguracaoDFe::ConfiguraComum(cfg, conf, componente.SSL());
    conf.WebServices().setVisualizar(visualizar);

    const QString arquivos = Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos());
    conf.Arquivos().setSalvar(true);
    conf.Arquivos().setSepararPorMes(true);
    conf.Arquivos().setSepararPorModelo(true);
    conf.Arquivos().setPathSalvar(QDir(arquivos).filePath(pasta));
    conf.Arquivos().setPathCTe(QDir(arquivos).filePath(pasta));
    conf.Arquivos().setPathEvento(QDir(arquivos).filePath(QStringLiteral("Evento")));
    conf.Arquivos().setPathSchemas(
        QDir(Caminhos::CaminhoArmazenado(cfg.NF_Local_Schemas())).filePath(QStringLiteral("CTe")));
    // The CT-e's own services table: the program folder's file, else the built-in one.
    conf.Arquivos().setIniServicos(
        Caminhos::CaminhoArmazenado(QStringLiteral(".\\ZIDeCTeServicos.ini"), cfg.pastaPrograma()));
}

void ConfiguraDACTE(TConfig &cfg, TZIDeCTeDACTeRL &dacte)
{
    dacte.TipoDACTE = TZIDeTipoImpressao::tiRetrato;
    dacte.MargemSuperior = 7.0;
    dacte.MargemDireita = 7.0;
    dacte.MargemInferior = 7.0;
    dacte.MargemEsquerda = 7.0;
    dacte.Sistema = ConfiguracaoDFe::RodapeImpressao(cfg);
}

void ListaCodigos(QComboBox *combo, const TListaCodigos &itens, int padrao)
{
    for (const auto &[texto, codigo] : itens)
        combo->addItem(texto, codigo);
    TQVBase::SelecionaIDCombo(combo, padrao);
}

Currency ListaMes(TDataModulo &dm, DocumentoTransporte::TTabela tabela, TMemDataset &dados, const QDate &periodo,
                  int idTomador, int id)
{
    // The table's name is the program's own constant, never a text from outside.
    const QString nome = DocumentoTransporte::NomeTabela(tabela);
    const QDate mes = periodo.isValid() ? periodo : QDate::currentDate();
    TParametros p{{QStringLiteral("INICIO"), TQVBase::PrimeiroDiaMes(mes)},
                  {QStringLiteral("FIM"), TQVBase::UltimoDiaMes(mes)}};
    QString tomador;
    if (idTomador >= 1) {
        tomador = QStringLiteral(" AND ID_TOMADOR = :ID_TOMADOR");
        p.append({QStringLiteral("ID_TOMADOR"), idTomador});
    }
    dm.Copia(dados,
             QStringLiteral("SELECT C.ID, C.DHEMI, C.SERIE, C.NCT, C.CHAVE, C.VTPREST, C.CSTAT, C.NPROT, C.XMOTIVO, "
                            "T.FANTASIA, T.CNPJ, T.CPF FROM %1 C LEFT JOIN CLIENTES T ON C.ID_TOMADOR = T.ID WHERE "
                            "(DHEMI BETWEEN :INICIO AND :FIM)%2 ORDER BY ID DESC")
                 .arg(nome, tomador),
             p, QStringLiteral("Erro ao carregar %1s!\r").arg(nome));
    if (id <= 0 || !dados.localiza(QStringLiteral("ID"), id))
        dados.primeiro();
    return dm
        .Consulta(QStringLiteral("SELECT SUM(C.VTPREST) T FROM %1 C LEFT JOIN CLIENTES T ON C.ID_TOMADOR = T.ID WHERE "
                                 "(DHEMI BETWEEN :INICIO AND :FIM) AND C.CSTAT = 100%2")
                      .arg(nome, tomador),
                  p, QStringLiteral("Erro ao somar %1s autorizadas!\r").arg(nome))
        .campo(QStringLiteral("T"))
        .asCurrency();
}

QDateTime PrimeiroPendente(TDataModulo &dm, DocumentoTransporte::TTabela tabela)
{
    return dm
        .Consulta(QStringLiteral("SELECT MIN(DHEMI) D FROM %1 WHERE CSTAT IS NULL OR %2")
                      .arg(DocumentoTransporte::NomeTabela(tabela), QLatin1String(Tabelas::kCondicaoPendente)))
        .campo(QStringLiteral("D"))
        .asDateTime();
}

Copia ClonaLinha(TDataModulo &dm, DocumentoTransporte::TTabela tabela, int origem, const std::function<int()> &serie,
                 const std::function<int()> &reserva, const QString &insercao, const QDateTime &agora,
                 const std::function<void(int novo)> &filhos)
{
    const QString nome = DocumentoTransporte::NomeTabela(tabela);
    TGuardaTransacao guarda(dm.Transacao());
    Copia c;
    try {
        c.serie = serie();
        c.numero = reserva();
    } catch (const std::exception &e) {
        FalhaOperacao(QStringLiteral("Erro atualizar serie e numero na %1 clonada!").arg(nome), e);
    }
    const QString erro = QStringLiteral("Erro ao clonar %1!\r").arg(nome);
    TFbQuery &q = dm.Comando(insercao,
                             {{QStringLiteral("SERIE"), c.serie},
                              {QStringLiteral("NCT"), c.numero},
                              {QStringLiteral("DHEMI"), agora},
                              {QStringLiteral("ID_CLONE"), origem}},
                             erro);
    c.id = q.campo(QStringLiteral("ID")).asInteger();
    if (c.id <= 0)
        throw ErroBanco(erro + QStringLiteral("%1 %2 não encontrado.").arg(nome).arg(origem));
    if (filhos)
        filhos(c.id);
    guarda.commit();
    return c;
}

QString ChaveGuardada(TDataModulo &dm, DocumentoTransporte::TTabela tabela, int id)
{
    const QString nome = DocumentoTransporte::NomeTabela(tabela);
    return dm
        .Consulta(QStringLiteral("SELECT CHAVE FROM %1 WHERE ID = :ID").arg(nome), {{QStringLiteral("ID"), id}},
                  QStringLiteral("Erro ao carregar %1!\r").arg(nome))
        .campo(QStringLiteral("CHAVE"))
        .asString();
}

} // namespace CTeComum
