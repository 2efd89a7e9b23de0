#pragma once

// How this workstation reaches its database; stored as the ordinal under the
// Config.ini key "TIPO CONEXAO".
enum TTipoConexao {
    tcWindowsLocalEmbarcado = 0, // embedded engine on a local file, no server
    tcWindowsLocalInstalado = 1, // a server on this machine
    tcRedeLocal = 2,             // a server shared by the workstations of the network
    tcLinuxOnline = 3,           // a hosted server
};

// The modes in which several workstations share one database server.
inline bool ehModoRede(TTipoConexao t)
{
    return t == tcRedeLocal || t == tcLinuxOnline;
}

// The edit action of a data class or an edit screen.
enum TAcao {
    acNulo = 0,
    acNovo,
    acClonar,
    acEditar,
    acExcluir,
    acDesconto,
    acAcrescimo,
    acAbrir,
    acFechar,
    acCompensar,
    acVisualizar,
};
