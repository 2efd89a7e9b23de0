/*
 * Plugs the fiscal service into the main window as callbacks and makes the other fiscal
 * connections at start-up. The callbacks work on a TFiscal of their own, so no counts or settings
 * pass from one call to the next through it.
 */
#include "fiscal/ServicosFiscaisPrincipal.h"

#include "app/UnitPrincipal.h"
#include "database/QVDB.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/FonteMunicipiosPrograma.h"
#include "fiscal/libFiscal.h"

void ConectarServicosFiscaisPrincipal()
{
    // A copy of the services already installed: starting from an empty structure would clear the
    // ones not set below.
    TServicosFiscaisPrincipal s = TFormPrincipal::ServicosFiscais();
    s.ContarPendentes = [] {
        TPendentesFiscais p;
        if (!DataModulo)
            return p;
        TFiscal fiscal;
        fiscal.ContarPendentes();
        // The counting query is closed before the commit ends the transaction it read in.
        DataModulo->Query().fecha();
        DataModulo->Transacao().commit();
        p.NFE55 = fiscal.QTDNFE55Pendentes;
        p.NFC65 = fiscal.QTDNFC65Pendentes;
        p.CTE57 = fiscal.QTDCTE57Pendentes;
        p.CTEOS67 = fiscal.QTDCTEOS67Pendentes;
        p.MDF58 = fiscal.QTDMDF58Pendentes;
        return p;
    };
    s.ContarRelatorioXML = [](int modelo, const QDateTime &referencia) {
        TFiscal fiscal;
        const bool existe = fiscal.ContarRelatorioXML(modelo, referencia.date());
        DataModulo->Transacao().commit();
        return existe;
    };
    s.EnviarRelatorioXML = [](int modelo) {
        TFiscal fiscal;
        fiscal.EnviarRelatorioXML(modelo);
    };
    TFormPrincipal::setServicosFiscais(s);
    ConectarServicosFiscaisVenda();
    ConectarSaidaImpressaoFiscal();
    RegistraFormulariosFiscal();
}

void ConectarFiscal()
{
    // The fiscal writers complete and check municipalities from the program's table.
    ConectarFonteMunicipiosFiscal();
    ConectarServicosFiscaisPrincipal();
}
