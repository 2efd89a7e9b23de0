/*
 * Resolves texts and stacks elements for the NFC-e printouts. The text functions prefer what the
 * note itself carries and turn to the NF-e component only when the note has none and the report
 * has a component attached. Memo creates an element with a provisional position; Empilha, run once
 * the texts are filled in, gives it its final top and height, measured by AlturaTexto.
 */
#include "nfe/danfe/ZIDeDANFCeComum.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"

namespace ZIDeDANFCeComum {

QString DigitosChave(const TNFe &nfe)
{
    return ZIDeDFeUtil::CaracteresChave(nfe.infNFe.Id);
}

QString TextoQRCode(const TZIDeDFeDANFeReport &rep, const TNFe &nfe)
{
    const QString qr = nfe.infNFeSupl.qrCode.trimmed();
    if (!qr.isEmpty() || !rep.ZIDeNFe())
        return qr;
    return rep.ZIDeNFe()->MontarURLQRCode(nfe);
}

QString URLConsulta(const TZIDeDFeDANFeReport &rep, const TNFe &nfe)
{
    if (!nfe.infNFeSupl.urlChave.isEmpty() || !rep.ZIDeNFe())
        return nfe.infNFeSupl.urlChave;
    return rep.ZIDeNFe()->MontarURLConsultaNFCe(nfe.ide.cUF, nfe.ide.tpAmb, nfe.infNFe.versao);
}

QString NumeroNota(const TNFe &nfe, bool formatar)
{
    return formatar ? ZIDeUtilImpressao::IntToStrZero(nfe.ide.nNF, 9) : QString::number(nfe.ide.nNF);
}

QString TrocaQuebra(const TZIDeDFeDANFeReport &rep, const QString &texto)
{
    QString t = texto;
    const QString marca = rep.ObterQuebraDeLinha();
    if (!marca.isEmpty())
        t.replace(marca, QStringLiteral("\n"));
    return t;
}

double AlturaTexto(const relatorio::Texto &t)
{
    const QFont f = relatorio::Prepara(t.fonte);
    const double linha = relatorio::AlturaLinha(f);
    // An unwrapped text may keep a taller box than its line; a wrapped one ignores its old height.
    if (!t.quebraLinhas)
        return std::max(linha, t.ret.height());
    const int n = int(relatorio::QuebraLinhas(f, t.texto, t.ret.width()).size());
    // Text that wraps to no lines still takes one line's height.
    return std::max(1, n) * linha;
}

double Empilha(std::initializer_list<relatorio::Elemento *> elementos, double topo, double espacoLinha)
{
    double y = topo;
    for (relatorio::Elemento *e : elementos) {
        if (!e || !e->visivel)
            continue;
        double h = e->ret.height();
        if (auto *t = dynamic_cast<relatorio::Texto *>(e))
            h = AlturaTexto(*t);
        else if (dynamic_cast<relatorio::Linha *>(e))
            h = 0;
        // A rule is drawn halfway down its gap: at y = 10 with a gap of 1 mm it sits at 10.5 and
        // the next element starts at 11.
        if (dynamic_cast<relatorio::Linha *>(e)) {
            e->ret = QRectF(e->ret.x(), y + espacoLinha / 2, e->ret.width(), 0);
            y += espacoLinha;
            continue;
        }
        e->ret = QRectF(e->ret.x(), y, e->ret.width(), h);
        y += h;
    }
    return y;
}

relatorio::Texto &Memo(relatorio::Banda &b, const QString &nome, double largura, double pontos, bool negrito,
                       Qt::Alignment alinhamento)
{
    // The 3 mm height is provisional, since Empilha measures the text again.
    relatorio::Texto &t = b.memo(QRectF(0, 0, largura, 3));
    t.nome = nome;
    t.fonte.setPointSizeF(pontos);
    t.fonte.setBold(negrito);
    t.alinhamento = alinhamento | Qt::AlignTop;
    return t;
}

} // namespace ZIDeDANFCeComum
