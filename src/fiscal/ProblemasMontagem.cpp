/*
 * Joins the collected problems one per line under an optional heading, and warns only when there
 * are some.
 */
#include "fiscal/ProblemasMontagem.h"

#include "app/QVBase.h"

QString TProblemasMontagem::Texto(const QString &cabecalho) const
{
    return m_textos.isEmpty() ? QString() : cabecalho + m_textos.join(QLatin1Char('\n'));
}

void TProblemasMontagem::Mostra(const QString &cabecalho) const
{
    if (!m_textos.isEmpty())
        TQVBase::Aviso(Texto(cabecalho));
}
