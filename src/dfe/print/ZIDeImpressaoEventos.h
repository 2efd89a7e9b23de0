#pragma once

// The print entries a family's print component has for its events and its number
// voidings, to the printer or to PDF (a file, or a stream). `Documento` is the
// family's document; a null one means every loaded document (or event) as the
// printout says. The base leaves each entry to the printout that prints it: an entry
// no printout overrides raises through the family's NaoImplementado, given the
// entry's name.
#include <QIODevice>
#include <QString>

template <class Documento>
class TZIDeImpressaoEventos
{
public:
    virtual ~TZIDeImpressaoEventos() = default;

    virtual void ImprimirEVENTO(Documento * = nullptr) { NaoImplementado(QStringLiteral("ImprimirEVENTO")); }
    virtual void ImprimirEVENTOPDF(Documento * = nullptr) { NaoImplementado(QStringLiteral("ImprimirEVENTOPDF")); }
    virtual void ImprimirEVENTOPDF(QIODevice *, Documento * = nullptr)
    {
        NaoImplementado(QStringLiteral("ImprimirEVENTOPDF"));
    }
    virtual void ImprimirINUTILIZACAO(Documento * = nullptr) { NaoImplementado(QStringLiteral("ImprimirINUTILIZACAO")); }
    virtual void ImprimirINUTILIZACAOPDF(Documento * = nullptr)
    {
        NaoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
    }

protected:
    // Raises the family's refusal of an entry its printout does not print.
    [[noreturn]] virtual void NaoImplementado(const QString &entrada) const = 0;
};
