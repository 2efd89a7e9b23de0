#pragma once

#include <QString>

#include <functional>

// What the register, sale finishing and the sales list use of NF-e and NFC-e
// issuing. Issuing sits above the point of sale: the fiscal library installs
// these at start-up (ConectarServicosFiscaisPrincipal). While a member is unset
// the screens keep the matching choice disabled and show `SemEmissao()` as its
// hint; they never ignore the choice silently.
struct TServicosFiscaisVenda {
    // The id of the NF row of sale `idVenda`; 0 when the sale has no document.
    std::function<int(int idVenda)> IDNFDaVenda;
    // Creates the document of `modelo` (65 NFC-e, 55 NF-e) from sale `idVenda`
    // and returns the new NF id. With `transmitir` it is then signed, sent and
    // printed; its status and messages are stored on its row also when sending
    // fails. With `pedirDocumento` the operator is asked for the recipient's
    // document while an NFC-e is built. Errors are raised as ErroLocalizado.
    std::function<int(int idVenda, int modelo, bool transmitir, bool pedirDocumento)> GerarNFDaVenda;
    // Prints the stored XML of NF `idNF` on the NFC-e receipt (model 65 only).
    std::function<void(int idNF)> ImprimirCupom;
    // Prints the stored XML of NF `idNF` on A4 (DANFE, or the NFC-e's A4 layout).
    std::function<void(int idNF)> ImprimirA4;

    bool podeGerar() const { return static_cast<bool>(GerarNFDaVenda); }
    bool podeImprimir() const { return static_cast<bool>(ImprimirCupom) && static_cast<bool>(ImprimirA4); }

    // The hint of a fiscal choice while issuing is not installed.
    static QString SemEmissao();

    // The services in force (empty until the fiscal library installs them).
    static const TServicosFiscaisVenda &atuais();
    static void instalar(const TServicosFiscaisVenda &servicos);
};
