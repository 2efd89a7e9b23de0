#include "ImpressaoGravada.h"

namespace ImpressaoGravada {

QStringList Textos(const relatorio::Documento &d, int pagina)
{
    QStringList r;
    for (const relatorio::Primitiva &p : d.pagina(pagina).itens)
        if (p.tipo == relatorio::Primitiva::Tipo::Texto)
            r << p.texto;
    return r;
}

QString TextoTudo(const relatorio::Documento &d)
{
    QStringList r;
    for (int i = 0; i < d.quantidade(); ++i)
        r << Textos(d, i);
    return r.join(u'\n');
}

SaidaGravada::SaidaGravada()
{
    TZIDeDFeReport::setSaidaImpressao([this](const TPedidoImpressao &p) {
        pedidos.push_back({*p.documento, p.titulo, p.impressora, p.copias, p.preview, p.dialogo});
    });
}

SaidaGravada::~SaidaGravada() { TZIDeDFeReport::setSaidaImpressao({}); }

} // namespace ImpressaoGravada
