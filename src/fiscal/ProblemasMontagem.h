#pragma once

#include <QString>
#include <QStringList>

// The problems one build of a fiscal document finds on its way (invalid codes of
// its rows), kept in the order found. The build goes on with the members at their
// defaults; when it ends, Mostra tells them all in one warning.
class TProblemasMontagem
{
public:
    TProblemasMontagem &operator<<(const QString &texto)
    {
        m_textos << texto;
        return *this;
    }
    bool Vazio() const { return m_textos.isEmpty(); }
    const QStringList &Textos() const { return m_textos; }

    // `cabecalho` (when given) followed by each problem on its own line; empty when
    // none was found.
    QString Texto(const QString &cabecalho = QString()) const;
    // That text in one warning through the dialog service. Nothing when none was found.
    void Mostra(const QString &cabecalho = QString()) const;

private:
    QStringList m_textos;
};
