#pragma once

#include "masterdata/TelasBusca.h"

// Additional-information texts already used on earlier notes, to copy one into
// the header: the text for the tax authority (TFormNF_BuscaInfoFisco, INFADFISCO)
// or for the recipient (TFormNF_BuscaInfoCPL, INFCPL), never the texts the note
// builder writes by itself. The search keeps the texts that contain what is
// typed, as plain text. A double-click (or Enter) chooses the text into Info;
// closing otherwise leaves Info empty, and the opener then keeps its own text.
class TFormNF_BuscaInfo : public TFormBuscaLista
{
    Q_OBJECT

public:
    QString Info() const { return m_resultado; }

protected:
    enum class Fonte { Fisco, CPL };
    TFormNF_BuscaInfo(QWidget *parent, Fonte fonte);
};

class TFormNF_BuscaInfoFisco : public TFormNF_BuscaInfo
{
    Q_OBJECT

public:
    explicit TFormNF_BuscaInfoFisco(QWidget *parent = nullptr) : TFormNF_BuscaInfo(parent, Fonte::Fisco) {}
};

class TFormNF_BuscaInfoCPL : public TFormNF_BuscaInfo
{
    Q_OBJECT

public:
    explicit TFormNF_BuscaInfoCPL(QWidget *parent = nullptr) : TFormNF_BuscaInfo(parent, Fonte::CPL) {}
};
