// The print settings put into the report components.
#include "fiscal/libFiscal.h"

#include "fiscal/ConfiguracaoDFe.h"

#include "app/libConfig.h"
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"
#include "nfe/danfe/ZIDeDANFCeFortesFrA4.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "platform/core/Caminhos.h"

#include <QFileInfo>

namespace {

QString rodape(TConfig &cfg) { return ConfiguracaoDFe::RodapeImpressao(cfg); }

// Gives an empty string unless the stored path resolves to an existing regular file. Both callers
// assign Logo only for a non-empty result, so a missing file leaves the component's own value in
// place.
QString logo(TConfig &cfg)
{
    const QString arquivo = Caminhos::CaminhoArmazenado(cfg.NF_Local_LogoNFe());
    return !arquivo.isEmpty() && QFileInfo(arquivo).isFile() ? arquivo : QString();
}

} // namespace

void TFiscal::ConfigurarDANFE(TZIDeNFeDANFeRL &danfe)
{
    TConfig &cfg = config();
    if (const QString l = logo(cfg); !l.isEmpty())
        danfe.Logo = l;
    // The chained assignment gives all four sides the same fixed 7, unlike the NFC-e, whose
    // margins come from the configuration.
    danfe.MargemSuperior = danfe.MargemDireita = danfe.MargemInferior = danfe.MargemEsquerda = 7;
    danfe.LarguraCodProd = 100;
    danfe.Sistema = rodape(cfg);
}

void TFiscal::ConfigurarDANFCe(TZIDeNFeDANFCeFortes &danfce)
{
    TConfig &cfg = config();
    if (const QString l = logo(cfg); !l.isEmpty())
        danfce.Logo = l;
    // A width of zero or less keeps the component's own value. The margins below have no such
    // test, so a configured zero is applied.
    if (cfg.NF_Cupom_LargBobina() > 0)
        danfce.LarguraBobina = cfg.NF_Cupom_LargBobina();
    danfce.MargemEsquerda = cfg.NF_Cupom_Margem_Esq();
    danfce.MargemDireita = cfg.NF_Cupom_Margem_Dir();
    danfce.MargemInferior = cfg.NF_Cupom_Margem_Baixo();
    danfce.MargemSuperior = cfg.NF_Cupom_Margem_Cima();
    danfce.FormularioContinuo = true;
    danfce.Sistema = rodape(cfg);
}

// Sets only the footer text; logo and margins stay as the component has them.
void TFiscal::ConfigurarDANFCeA4(TZIDeNFeDANFCeFortesA4 &danfce)
{
    danfce.Sistema = rodape(config());
}
