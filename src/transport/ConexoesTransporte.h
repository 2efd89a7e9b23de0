#pragma once

// The transport documents' screens in the screen registry and their families'
// hooks of the events viewer. Called once at start-up, after ConectarFiscal().
void ConectarTransporte();

// The MDF-e part: "TFormMDF" and the hook of model 58.
void RegistraTelasMDF();

// The CT-e rejection of documents issued by others: "TFormRejeicaoCTE".
void RegistraTelasCartasCTE();

// The CT-e list: "TFormCTE" ("ApurarXML") and the hook of model 57.
void RegistraTelasCTE();

// The CT-e OS list: "TFormCTEOS" ("ApurarXML") and the hook of model 67.
void RegistraTelasCTEOS();
