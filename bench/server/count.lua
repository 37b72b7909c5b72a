-- Count requests for wrk: the same form the app posts to manif_number.php.
--   wrk -s count.lua URL -- dd%2FMM%2Fyyyy
function init(args)
    body = "idCountry=France&idCity=Paris&idDate=" .. (args[1] or "15%2F06%2F2030")
    headers = { ["Content-Type"] = "application/x-www-form-urlencoded" }
end

function request()
    return wrk.format("POST", "/tolvane/manif_number.php", headers, body)
end
