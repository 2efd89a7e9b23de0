#include "fiscal/libFiscal.h"

#include "fiscal/ConfiguracaoDFe.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "nfe/ZIDeNFe.h"
#include "platform/core/Caminhos.h"

#include <QDir>
#include <QFileInfo>

void TFiscal::ExigirCertificadoA1(TConfig &cfg)
{
    ConfiguracaoDFe::ExigeCertificadoA1(cfg);
}

bool TFiscal::ConfigurarNFe(TZIDeNFe &nfe, TCertificadosLoja *certificados)
{
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    TConfiguracoesNFe &conf = nfe.Configuracoes();

    // Environment, certificate, CA bundle, responsible technician: as every fiscal
    // component of the program.
    ConfiguracaoDFe::CertificadosLoja loja;
    const bool temCertificado = ConfiguracaoDFe::ConfiguraComum(cfg, conf, nfe.SSL(), certificados ? &loja : nullptr);
    if (certificados) {
        certificados->itens = loja.itens;
        certificados->escolhido = loja.escolhido;
    }
    conf.WebServices().setVisualizar(!cfg.NF_AmbienteProducao());

    // Model
    if (Modelo == 55) {
        conf.Geral().SetModeloDF(TpcnModeloDF::moNFe);
    } else if (Modelo == 65) {
        conf.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
        conf.Geral().SetIdCSC(cfg.NF_ID_CSC());
        conf.Geral().SetCSC(cfg.NF_CSC());
    }

    conf.Geral().setSalvar(false);
    conf.Geral().SetVersaoDF(TpcnVersaoDF::ve400);
    conf.Geral().setAtualizarXMLCancelado(true);
    conf.Geral().setForcarGerarTagRejeicao938(TForcarGeracaoTag::fgtSempre);
    conf.Geral().setRetirarAcentos(false);

    // Emission form. A contingency server stored as something that is not a number
    // leaves it unchanged here: a query, an event or a voiding goes on to the
    // state's own services; a send stops on it (ConfigurarNFeParaEnvio).
    if (!cfg.NF_Contigencia()) {
        conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teNormal);
    } else if (Modelo == 55) {
        if (cfg.NFServidorOffLine() == 0)
            conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teSVCRS);
        else if (cfg.NFServidorOffLine() == 1)
            conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teSVCAN);
    } else if (Modelo == 65) {
        conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teOffLine);
    }

    // Files
    const QString arquivos = Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos());
    conf.Arquivos().setSalvar(true);
    conf.Arquivos().setSalvarEvento(true);
    conf.Arquivos().setSepararPorModelo(true);
    conf.Arquivos().setSepararPorMes(true);
    conf.Arquivos().setSalvarApenasNFeProcessadas(true);
    conf.Arquivos().setPathNFe(QDir(arquivos).filePath(QStringLiteral("NF")));
    conf.Arquivos().setPathEvento(QDir(arquivos).filePath(QStringLiteral("Evento")));
    conf.Arquivos().setPathSalvar(QDir(arquivos).filePath(QStringLiteral("NF")));
    conf.Arquivos().setPathSchemas(QDir(Caminhos::CaminhoArmazenado(cfg.NF_Local_Schemas())).filePath(QStringLiteral("NFe")));

    // The NF-e's services table, when the installation names one.
    const QString ini = cfg.LeConfig(QStringLiteral("NF_INI_SERVICOS")).trimmed();
    if (!ini.isEmpty())
        conf.Arquivos().setIniServicos(ini);

    if (!temCertificado)
        return false;
    CNPJ_CERT = nfe.SSL().ObterCertCNPJ();
    RazaoCert = nfe.SSL().ObterCertRazaoSocial();
    ValidadeCert = nfe.SSL().ObterCertDataVenc().date();
    return true;
}

bool TFiscal::ConfigurarNFeParaEnvio(TZIDeNFe &nfe)
{
    TConfig &cfg = config();
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    // An NF-e sent in contingency goes to the contingency server: without a server
    // that can be read nothing is configured, and nothing goes.
    if (Modelo == 55 && cfg.NF_Contigencia())
        cfg.NFServidorOffLineDaEmissao();
    return ConfigurarNFe(nfe);
}
