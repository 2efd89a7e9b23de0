#pragma once

// Pieces shared by the NFC-e printouts (roll and A4).
#include "nfe/danfe/ZIDeDFeDANFeReport.h"
#include "platform/report/Relatorio.h"

#include <initializer_list>

namespace ZIDeDANFCeComum {

// The 44 characters of the note's access key (letters where an alphanumeric
// CNPJ sits).
QString DigitosChave(const TNFe &nfe);
// The QR text: the note's own (trimmed), else the one the NF-e component builds.
QString TextoQRCode(const TZIDeDFeDANFeReport &rep, const TNFe &nfe);
// The consultation URL: the note's own, else the NF-e component's for its state.
QString URLConsulta(const TZIDeDFeDANFeReport &rep, const TNFe &nfe);
// The number with 9 digits when formatted, else plain.
QString NumeroNota(const TNFe &nfe, bool formatar);
// The line-break marker replaced by a line break.
QString TrocaQuebra(const TZIDeDFeDANFeReport &rep, const QString &texto);

// Height (mm) a text element needs: wrapped lines for a memo, one line else.
double AlturaTexto(const relatorio::Texto &t);
// Places the visible elements one under the other from `topo` and returns
// the bottom; a line takes `espacoLinha` mm.
double Empilha(std::initializer_list<relatorio::Elemento *> elementos, double topo = 0, double espacoLinha = 1.0);
// A memo across the width, centred (or aligned) in the given font.
relatorio::Texto &Memo(relatorio::Banda &b, const QString &nome, double largura, double pontos, bool negrito = false,
                       Qt::Alignment alinhamento = Qt::AlignHCenter);
// A rest-of-one-row source: sections of a report are one-row sub-lists.
class FonteUmaLinha : public relatorio::FonteDados
{
public:
    int quantidade() const override { return 1; }
    QVariant valor(int, const QString &) const override { return {}; }
};
// A sub-list of n rows (n read when the report runs).
class FonteContagem : public relatorio::FonteDados
{
public:
    explicit FonteContagem(std::function<int()> n) : m_n(std::move(n)) {}
    int quantidade() const override { return m_n(); }
    QVariant valor(int, const QString &) const override { return {}; }

private:
    std::function<int()> m_n;
};

} // namespace ZIDeDANFCeComum
