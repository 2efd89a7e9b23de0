#pragma once

// What the fiscal library puts at the disposal of the screens below it; each is
// called once at start-up by ConectarServicosFiscaisPrincipal.

// The register's and the sales list's issuing (IDNFDaVenda, GerarNFDaVenda);
// printing a stored document (ImprimirCupom, ImprimirA4).
void ConectarServicosFiscaisVenda();
// The printer side of the fiscal printouts: the preview, or the named printer.
// An output installed before is kept.
void ConectarSaidaImpressaoFiscal();
// The fiscal screens the main window opens by class name.
void RegistraFormulariosFiscal();
// The events viewer (with the NF-e family's hook), the rejection, distribution
// and accountant's log screens; part of RegistraFormulariosFiscal.
void RegistraTelasEventos();
