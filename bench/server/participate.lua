-- Durable participations for wrk: every request is the participation of a user id that has not taken
-- part yet (the benchmark registers b<thread>x<n> in advance), in one city or spread over 500.
--   wrk -s participate.lua URL -- one|many dd%2FMM%2Fyyyy FIRST
-- FIRST is the number after which each thread's ids start, so that a second run takes fresh ones.
local threads = {}
local next_id = 0

function setup(thread)
    thread:set("tid", next_id)
    next_id = next_id + 1
    table.insert(threads, thread)
end

function init(args)
    mode = args[1] or "one"
    day = args[2]
    counter = tonumber(args[3] or "0")
    refused = 0
    headers = { ["Content-Type"] = "application/x-www-form-urlencoded" }
end

function request()
    counter = counter + 1
    local city = "Paris"
    if mode == "many" then city = "City" .. (counter % 500) end
    local body = "idUser=b" .. tid .. "x" .. counter .. "&idCountry=France&idCity=" .. city .. "&idDate=" .. day
    return wrk.format("POST", "/tolvane/manif_confirm.php", headers, body)
end

function response(status, headers, body)
    if body ~= "saved" then refused = refused + 1 end
end

function done(summary, latency, requests)
    local total = 0
    for _, t in ipairs(threads) do total = total + t:get("refused") end
    io.write(string.format("replies other than saved: %d\n", total))
end
