#pragma once

// What the components of the document families share on top of the framework's
// component, written once: the type of their configuration, the status of what
// they are doing and their namespace. A family's component derives from
// TZIDeComponenteFamilia with its configuration Conf, its statuses at rest
// (kOcioso) and while a message is sent (kEmail; the rest status when the family
// shows nothing then), and its namespace (kNamespace, the address of the text).

#include "dfe/ZIDeDFe.h"

#include <QString>

#include <cstdint>

template <class Conf, auto kOcioso, auto kEmail, const QString *kNamespace>
class TZIDeComponenteFamilia : public TZIDeDFe
{
public:
    using StatusDaFamilia = decltype(kOcioso);

    Conf &Configuracoes() const { return static_cast<Conf &>(TZIDeDFe::Configuracoes()); }

    StatusDaFamilia Status() const { return static_cast<StatusDaFamilia>(CodigoStatus()); }
    // Fires OnStatusChange only when the value changes.
    void SetStatus(StatusDaFamilia v) { DefinirCodigoStatus(static_cast<uint8_t>(v)); }

    QString ObterNamespaceURI() const override { return *kNamespace; }

protected:
    void StatusEnviandoEmail(bool enviando) override
    {
        if constexpr (kEmail != kOcioso)
            SetStatus(enviando ? kEmail : kOcioso);
    }
};
