#include "fiscal/ProblemasMontagem.h"

#include "app/QVBase.h"

void TProblemasMontagem::Mostra(const QString &cabecalho) const
{
    if (!m_textos.isEmpty())
        TQVBase::Aviso(cabecalho + m_textos.join(QLatin1Char('\n')));
}
