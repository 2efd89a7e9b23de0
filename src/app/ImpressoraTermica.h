#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;

// The default thermal receipt printer as the application core's screens reach
// it. The printer itself belongs to the point of sale, which installs the maker
// of its printer objects with setFabrica at start; a screen creates one object
// per action with Cria and frees it afterwards.
class TImpressoraTermica
{
public:
    virtual ~TImpressoraTermica() = default;

    // Replaces the combo's items by the printers of the machine, an empty item first.
    virtual void PreencherImpressoras(QComboBox *combo) = 0;
    // Prints a receipt given as lines of the tag language, with the stored settings.
    virtual void Imprimir(const QStringList &linhas) = 0;
    // Prints the reference page of the tag language.
    virtual void ImprimirListaComandos() = 0;

    using Fabrica = std::function<std::unique_ptr<TImpressoraTermica>()>;
    static void setFabrica(Fabrica fabrica);
    // A new printer object; null while no maker is installed.
    static std::unique_ptr<TImpressoraTermica> Cria();
};
