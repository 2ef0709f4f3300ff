// The script functions of the online service: IsLogin, _RequestGameServer, _GetLoginParam,
// _EncodeBase64, _UrlEncode, _ShowWebSite and CheckUpdate, over the shell's online client.
#pragma once

// Fills their operation slots in the script function set.
void FillOnlineScriptOperations();
