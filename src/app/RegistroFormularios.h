#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QWidget;

// The module screens the main window can open. The main window knows every
// menu item and button, but the screens belong to the subsystems above it
// (point of sale, back office, fiscal documents...), which the application core
// may not depend on. Each subsystem therefore registers an opener for every
// screen it has, under the screen's class name ("TFormConfig", "TFormClientes"),
// and the main window enables an action only when its screen is registered.
//
// An opener shows its screen modally over `dono` and returns when it closes.
// `parametros` carries what the calling action sets on the screen before
// showing it (a mode, a filter); each screen documents the keys it reads.
class TRegistroFormularios
{
public:
    using Abridor = std::function<void(QWidget *dono, const QVariantMap &parametros)>;
    // An opener that hands values back once its screen has closed (what the
    // caller reads of the screen, e.g. "Faturado" of the quotes screen).
    using AbridorComRetorno = std::function<QVariantMap(QWidget *dono, const QVariantMap &parametros)>;

    // Registers (or replaces) the opener of a screen.
    static void registra(const QString &formulario, Abridor abridor);
    static void registraComRetorno(const QString &formulario, AbridorComRetorno abridor);
    static bool registrado(const QString &formulario);
    // The names of every registered screen, in alphabetical order.
    static QStringList registrados();
    // Opens a registered screen; false, and nothing shown, when it isn't.
    static bool abre(const QString &formulario, QWidget *dono,
                     const QVariantMap &parametros = {});
    // The same, filling `retorno` with what the opener handed back (empty for
    // openers registered without a return).
    static bool abre(const QString &formulario, QWidget *dono, const QVariantMap &parametros,
                     QVariantMap &retorno);
    // Forgets every registration (tests start from a known set).
    static void limpa();

    // The common opener of a screen derived from the base form: create it,
    // set its caller, show it modally and free it (also when it raised).
    template <class Formulario>
    static void registraModal(const QString &formulario)
    {
        registra(formulario, [](QWidget *dono, const QVariantMap &) {
            auto tela = std::make_unique<Formulario>(dono);
            tela->setDono(dono);
            tela->exec();
        });
    }
};
